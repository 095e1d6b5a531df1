/*
 * Turns entries that hold only text into models one by one, as the iterator reaches them.
 */
#include "semantic/pending_files.hpp"

namespace quelm::semantic {

std::shared_ptr<const ScriptFile> analyze_source(const std::filesystem::path& file, std::string_view text) {
  return std::make_shared<const ScriptFile>(script_file_from_text(file, text));
}

PendingFiles::iterator::iterator(FileEntries::const_iterator at, FileEntries::const_iterator end) : at_(at), end_(end) {
  analyze_next_pending();
}

PendingFiles::iterator& PendingFiles::iterator::operator++() {
  // The map is const, so the entry just analysed still counts as pending and must be stepped over
  // first.
  ++at_;
  analyze_next_pending();
  return *this;
}

void PendingFiles::iterator::analyze_next_pending() {
  while (at_ != end_ && !at_->second.is_pending()) ++at_;
  if (at_ == end_) {
    current_ = {};
    return;
  }
  current_ = {at_->first, analyze_source(at_->first, *at_->second.text)};
}

}  // namespace quelm::semantic
