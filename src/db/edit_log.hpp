#pragma once
// The edit log: per file, the edits recorded since its last stored parse and
// that parse, from which the next parse of the file reparses incrementally.
//
// The analysis thread records each document change's edits; a parse, on
// whatever thread runs it, copies the pending edits and the last parse,
// reparses without any lock held, and stores its parse with the number of
// edits it consumed. Edits recorded meanwhile stay pending for the next one.
//
// Bounded: a file's pending edits are dropped whole beyond 16 edits or 64 KiB
// of inserted text (replaying more would cost more than it saves), and after
// each pruning at most 64 files keep an entry, preferring the files that were
// edited or reparsed incrementally (the active ones) and, among equals, the
// ones touched last. Losing history is never an error: the next parse simply
// derives one edit from the two texts, or parses in full.
//
// Every operation takes the log's one mutex for its whole duration, pruning
// included, and calls nothing outside the log while holding it.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "db/parse_snapshot.hpp"
#include "syntax/source_edit.hpp"

namespace quelm::db {

inline constexpr size_t EDIT_LOG_MAX_FILES = 64;
inline constexpr size_t MAX_PENDING_EDITS = 16;
inline constexpr uint64_t MAX_PENDING_BYTES = 65536;

class EditLog {
 public:
  // A view of one entry, for tests and dumps.
  struct EntryState {
    size_t pending = 0;
    bool has_parse = false;
    bool active = false;
    uint64_t tick = 0;
  };

  // The file's last stored parse, or none; refreshes the entry's tick.
  SharedParse last_parse(uint32_t file);
  // The change's edits, oldest first; none for a change that came without
  // edits (a whole text), which drops the pending edits and keeps the parse.
  void record_text_edits(uint32_t file, std::optional<std::span<const syntax::SourceEdit>> edits);
  // A copy of the pending edits; does not touch the entry.
  std::vector<syntax::SourceEdit> pending_edits(uint32_t file) const;
  // Keeps `parse` as the last parse and drops the first `consumed` pending
  // edits, the ones the parse started from.
  void store_parse(uint32_t file, SharedParse parse, ParseMode mode, size_t consumed);
  // Forgets the file's pending edits and last parse.
  void clear(uint32_t file);

  std::optional<EntryState> entry_state(uint32_t file) const;
  size_t entry_count() const;

 private:
  struct Entry {
    std::vector<syntax::SourceEdit> pending;
    SharedParse last_parse;
    uint64_t tick = 0;
    bool active = false;
  };

  Entry& touch(uint32_t file);
  std::vector<Entry> prune();

  mutable std::mutex mutex_;
  std::unordered_map<uint32_t, Entry> entries_;
  uint64_t clock_ = 0;
};

}  // namespace quelm::db
