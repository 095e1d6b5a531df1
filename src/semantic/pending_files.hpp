#pragma once
// Analysing the files of a path-to-text map that have no file model yet: the
// script loader, the discovery of script includes and the lint driver all
// collect texts first and analyse the missing ones in one pass.

#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "semantic/script_file.hpp"

namespace quelm::semantic {

// The shared file model of one text: parse, semantic model, file model.
// Deep input is built recursively: call it on a large stack.
std::shared_ptr<const ScriptFile> analyze_source(const std::filesystem::path& file, std::string_view text);

// One file of the map: its text until it has been analysed, then its model.
struct FileEntry {
  std::optional<std::string> text;
  std::shared_ptr<const ScriptFile> model;

  bool is_pending() const { return !model && text.has_value(); }
};

using FileEntries = std::map<std::filesystem::path, FileEntry>;
using AnalyzedFile = std::pair<std::filesystem::path, std::shared_ptr<const ScriptFile>>;

// A lazy sequence over the pending entries, in key order: each step analyses
// one file, so a caller that stops early pays for no more. The map must
// outlive the sequence and stay unchanged while it is read.
class PendingFiles {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = AnalyzedFile;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    iterator(FileEntries::const_iterator at, FileEntries::const_iterator end);

    const AnalyzedFile& operator*() const { return current_; }
    const AnalyzedFile* operator->() const { return &current_; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

   private:
    void analyze_next_pending();

    FileEntries::const_iterator at_;
    FileEntries::const_iterator end_;
    AnalyzedFile current_;
  };

  explicit PendingFiles(const FileEntries& entries) : entries_(&entries) {}
  iterator begin() const { return iterator(entries_->begin(), entries_->end()); }
  iterator end() const { return iterator(entries_->end(), entries_->end()); }

 private:
  const FileEntries* entries_;
};

// Yields (path, model) for every entry that holds text without a model;
// entries that already have a model are passed over.
inline PendingFiles analyze_pending_files(const FileEntries& entries) { return PendingFiles(entries); }

}  // namespace quelm::semantic
