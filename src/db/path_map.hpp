#pragma once
// Which source file belongs to which path. Keys are normalize_path results:
// absolute and lexically normal, so two spellings of one path ("a/./b",
// "x/../a/b", relative or absolute) have one text, hashed and compared as
// text. Entries are never removed: a path keeps its file for the life of the
// database, also after the file is deleted on disk.
//
// Shared by every handle of a database behind its own mutex, held for one
// lookup or one insertion at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quelm::db {

// The key of a path: its normalize_path form.
std::string path_key(const std::filesystem::path& path);

class PathMap {
 public:
  std::optional<uint32_t> find(std::string_view key) const;
  // Maps a key that has no file yet.
  void insert(std::string key, uint32_t file);
  size_t size() const;

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  mutable std::mutex mutex_;
  std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> files_;
};

}  // namespace quelm::db
