#pragma once
// The incremental database of the language server: the engine's storage of
// the inputs and memoised queries, the path map and the edit log, all shared
// by every handle.
//
// The analysis thread owns the one AnalysisDatabase: it alone writes inputs
// and records edits, and it hands snapshots (`clone`) to the threads that
// answer requests. Every read and every query works on any handle. A write
// first raises the engine's cancellation request and waits until every
// snapshot has been dropped: a computation on a snapshot unwinds with
// query::Cancelled at its next query fetch, and its job drops the snapshot.
// Read jobs therefore hold their snapshot only while they compute.
//
// No query reads the path map or the disk: the path map is consulted by the
// analysis thread and by request handlers before they fetch, and files are
// read only by the writes below.
//
// Query bodies recurse on the depth of the syntax tree: fetch them on
// threads with large stacks (common/thread.hpp).

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "common/result.hpp"
#include "db/edit_log.hpp"
#include "db/path_map.hpp"
#include "db/source_file.hpp"
#include "query/engine.hpp"
#include "syntax/source_edit.hpp"

namespace quelm::db {

// A handle on the database, what query bodies read through. The owner is
// one too; `AnalysisDatabase::clone` makes the others, one per job, each
// used by one thread at a time and dropped when its job ends.
class DbSnapshot {
 public:
  DbSnapshot(DbSnapshot&&) noexcept = default;
  DbSnapshot& operator=(DbSnapshot&&) noexcept = default;

  const query::Handle& query_handle() const { return handle_; }
  EditLog& edit_log() const { return *edit_log_; }

  // The file of the path (any spelling), or none; never creates one.
  std::optional<SourceFile> file_id_for_path(const std::filesystem::path& path) const;
  // The path_key the file was created under.
  std::filesystem::path source_file_path(SourceFile file) const;
  // The text the analysis thread last stored, not the disk's.
  SharedText source_file_text(SourceFile file) const;
  // How many source files the database has: their ids are 0 to count - 1.
  uint32_t source_file_count() const;

 private:
  friend class AnalysisDatabase;
  DbSnapshot(query::Handle handle, std::shared_ptr<PathMap> paths, std::shared_ptr<EditLog> edit_log);

  query::Handle handle_;
  std::shared_ptr<PathMap> paths_;
  std::shared_ptr<EditLog> edit_log_;
};

class AnalysisDatabase : public DbSnapshot {
 public:
  // No inputs, an empty path map and an empty edit log.
  AnalysisDatabase();

  // A snapshot of the current revision for another thread; `label` names it
  // in the log of a write that waits for it (a literal, it must outlive it).
  DbSnapshot clone(std::string_view label) const;

  // The file of the path, created from the file on disk when the path has
  // none yet. Only regular files are read (a FIFO would block, a device
  // never end), and only texts below 4 GiB of valid UTF-8: the failure is
  // the reason, and nothing changes.
  Result<SourceFile> source_file_for_path(const std::filesystem::path& path);
  // The file of the path, created with `text` when the path has none yet;
  // otherwise its text is set when it differs (an equal text writes
  // nothing, so no query runs again).
  SourceFile set_file_text(const std::filesystem::path& path, SharedText text);
  // Forgets the file's edit history, then reads the path (as given) again
  // and sets the text when it changed; a failed read keeps the text. No
  // file for the path: nothing happens.
  void reload_file_text(const std::filesystem::path& path);
  // The byte edits of one change of the file's text, oldest first; none for
  // a change without edits (a whole new text).
  void record_text_edits(SourceFile file, std::optional<std::span<const syntax::SourceEdit>> edits);
  // The exclusive access of a write without a write: every snapshot's
  // computation is cancelled and dropped when this returns.
  void cancel_and_wait();
  // Every handle's query events go to `observer` (none: nothing); while no
  // snapshot is alive.
  void set_observer(query::Observer* observer);

 private:
  SourceFile create_file(std::string key, SharedText text);
  void set_text_if_changed(SourceFile file, SharedText text);
};

}  // namespace quelm::db
