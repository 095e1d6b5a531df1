#include "db/edit_log.hpp"

#include <algorithm>

namespace quelm::db {

namespace {

bool over_limits(const std::vector<syntax::SourceEdit>& pending) {
  if (pending.size() > MAX_PENDING_EDITS) return true;
  uint64_t bytes = 0;
  for (const syntax::SourceEdit& edit : pending) bytes += edit.text.size();
  return bytes > MAX_PENDING_BYTES;
}

// The tick of rank `rank` in ascending order (a selection, not a sort).
uint64_t tick_of_rank(std::vector<uint64_t>& ticks, size_t rank) {
  std::nth_element(ticks.begin(), ticks.begin() + static_cast<std::ptrdiff_t>(rank), ticks.end());
  return ticks[rank];
}

}  // namespace

EditLog::Entry& EditLog::touch(uint32_t file) {
  Entry& entry = entries_[file];
  entry.tick = ++clock_;
  return entry;
}

SharedParse EditLog::last_parse(uint32_t file) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(file);
  if (found == entries_.end()) return nullptr;
  found->second.tick = ++clock_;
  return found->second.last_parse;
}

void EditLog::record_text_edits(uint32_t file, std::optional<std::span<const syntax::SourceEdit>> edits) {
  // Declared before the lock, so that what is dropped is freed after it.
  std::vector<syntax::SourceEdit> dropped;
  std::vector<Entry> pruned;
  std::lock_guard lock(mutex_);
  Entry& entry = touch(file);
  if (!edits) {
    dropped.swap(entry.pending);
    return;
  }
  entry.active = true;
  entry.pending.insert(entry.pending.end(), edits->begin(), edits->end());
  if (over_limits(entry.pending)) dropped.swap(entry.pending);
  pruned = prune();
}

std::vector<syntax::SourceEdit> EditLog::pending_edits(uint32_t file) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(file);
  return found == entries_.end() ? std::vector<syntax::SourceEdit>{} : found->second.pending;
}

void EditLog::store_parse(uint32_t file, SharedParse parse, ParseMode mode, size_t consumed) {
  // The replaced parse may hold the file's only tree: it is dropped after
  // the lock is released (declared first, destroyed last).
  SharedParse replaced;
  std::vector<Entry> pruned;
  std::lock_guard lock(mutex_);
  Entry& entry = touch(file);
  if (mode != ParseMode::Full) entry.active = true;
  replaced = std::exchange(entry.last_parse, std::move(parse));
  auto used = static_cast<std::ptrdiff_t>(std::min(consumed, entry.pending.size()));
  entry.pending.erase(entry.pending.begin(), entry.pending.begin() + used);
  pruned = prune();
}

void EditLog::clear(uint32_t file) {
  std::optional<Entry> removed;
  std::lock_guard lock(mutex_);
  auto found = entries_.find(file);
  if (found == entries_.end()) return;
  removed.emplace(std::move(found->second));
  entries_.erase(found);
}

// Keeps 64 entries: every active one and the latest inactive ones when the
// active ones fit, else the latest active ones alone. Gives the removed
// entries, for the caller to free once it has unlocked.
std::vector<EditLog::Entry> EditLog::prune() {
  std::vector<Entry> removed;
  size_t count = entries_.size();
  if (count <= EDIT_LOG_MAX_FILES) return removed;
  std::vector<uint64_t> active, inactive;
  for (const auto& [file, entry] : entries_) (entry.active ? active : inactive).push_back(entry.tick);
  bool keep_every_active = active.size() <= EDIT_LOG_MAX_FILES;
  uint64_t threshold = keep_every_active ? tick_of_rank(inactive, count - EDIT_LOG_MAX_FILES - 1)
                                         : tick_of_rank(active, active.size() - EDIT_LOG_MAX_FILES - 1);
  for (auto at = entries_.begin(); at != entries_.end();) {
    const Entry& entry = at->second;
    bool remove =
        keep_every_active ? !entry.active && entry.tick <= threshold : !entry.active || entry.tick <= threshold;
    if (!remove) {
      ++at;
      continue;
    }
    removed.push_back(std::move(at->second));
    at = entries_.erase(at);
  }
  return removed;
}

std::optional<EditLog::EntryState> EditLog::entry_state(uint32_t file) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(file);
  if (found == entries_.end()) return std::nullopt;
  const Entry& entry = found->second;
  return EntryState{entry.pending.size(), entry.last_parse != nullptr, entry.active, entry.tick};
}

size_t EditLog::entry_count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace quelm::db
