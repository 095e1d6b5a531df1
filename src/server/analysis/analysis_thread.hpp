#pragma once
// The thread "quelm-analysis": it owns the incremental database, alone
// writes its inputs and alone makes snapshots for other threads. It waits on
// its inputs without priority (a random one of those ready) and handles one
// message at a time in the phase named after its input, each under the
// failure guard:
//
//   "script install" a result of the script loader "quelm-scripts"
//   "sync"           reloads from disk, project-file texts, file renames
//   "library"        a new library index or one re-harvested package, then
//                    the include diagnostics
//   "analyze"        document updates, coalesced, then scheduling
//   "done"           the end of a diagnostics task, then scheduling
//   "read-dispatch"  a read job with a snapshot of its own, to the read pool;
//                    also a job that a write cancelled, for a fresh one
//
// Diagnostics run one document at a time on the read pool, the most
// recently updated first; each document keeps only its newest update (by
// generation, the edits of coalesced updates joined). A document's text
// reaches the database only when its lint is scheduled. A newer update of
// the document in flight cancels the running task and starts at once; a
// task cancelled by another write (a reload, a library update) is queued
// again when nothing newer of its document is pending, so a write never
// loses a document's diagnostics. Failures are not retried.
//
// The state starts the script loader. Each document update records the
// document's entry points and text for it; a changed union of entry points
// marks the script files pending, and a load is asked for whenever there is
// something to load, so that the editor's texts reach the script programs.
// A loader result is parked while a diagnostics task runs and installed
// once none does.
//
// The thread returns once the update input is closed (the main loop holds
// its only sender); another input whose senders are all gone leaves the
// wait set.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/database.hpp"
#include "ide/renamed_paths.hpp"
#include "server/analysis/analysis_hooks.hpp"
#include "server/analysis/diagnostics_task.hpp"
#include "server/analysis/script_projects.hpp"
#include "server/analysis/task_pool.hpp"
#include "server/channels.hpp"
#include "server/jobs/read_job.hpp"
#include "server/jobs/read_jobs.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// What the thread's state sends and how.
struct AnalysisEnds {
  Sender<OutboundMessage> outbound = {};
  Sender<DiagnosticsDone> done = {};
  Sender<Task> read_pool = {};
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  bool push_diagnostics = true;
  // A test seam, unset in the program: the lint step of diagnostics tasks
  // (null: through the database).
  std::shared_ptr<const LintStep> lint_step = nullptr;
  // To the index loader: an open document's include calls changed.
  Sender<ReindexRequest> reindex = {};
};

// The thread's ends, the channels it waits on, and how it starts.
struct AnalysisInputs {
  AnalysisEnds ends = {};
  Receiver<DiagnosticsDone> done = {};
  Receiver<DocumentUpdate> updates = {};
  Receiver<ReadJob> reads = {};
  Receiver<LibraryUpdate> library = {};
  Receiver<SyncMessage> sync = {};
  // Test seams, unset in the program: the phase reports and the seed of the
  // wait's random choice.
  std::shared_ptr<AnalysisHooks> hooks = nullptr;
  std::optional<uint32_t> select_seed = std::nullopt;
  // The workspace roots of the handshake, whose Julia files the database
  // keeps once an index is installed.
  std::vector<std::filesystem::path> roots = {};
};

// The thread's state with one operation per phase; the loop calls them, and
// tests drive them directly.
class AnalysisThread {
 public:
  explicit AnalysisThread(AnalysisEnds ends);

  // "analyze": takes one update in (the caller drains the input, then
  // schedules once).
  void queue_document_update(DocumentUpdate update);
  // Sends the next diagnostics task when the pipeline allows it.
  void schedule_diagnostics();
  // "done".
  void take_done(const DiagnosticsDone& done);
  // "script install".
  void install_scripts(ScriptResult result);
  const Receiver<ScriptResult>& script_results() const { return scripts_.results; }
  const ScriptProjects& scripts() const { return scripts_; }
  // "sync"; `updates` is drained before a reload drops what it reloads.
  void apply_sync(SyncMessage message, const Receiver<DocumentUpdate>& updates);
  // "library": takes in every queued update and writes each pending text
  // first, so that the include problems are those of the texts the editor
  // shows.
  void apply_library(LibraryUpdate update, const Receiver<DocumentUpdate>& updates);
  void set_workspace_roots(std::vector<std::filesystem::path> roots) { roots_ = std::move(roots); }
  // Every Julia file below the roots, as `quelm lint ROOT` finds them, into
  // the database: the files that may include a document.
  void sync_root_files();
  // "read-dispatch": references and the rename kinds first take in every
  // queued update and write each pending text (`flush_pending_texts`), so
  // that they see the texts the editor shows.
  // A job cancelled by a write comes back here (`runs` counts its runs) for
  // a snapshot of the state after that write.
  void dispatch_read_job(ReadJob job, const Receiver<DocumentUpdate>& updates, uint32_t runs = 0);
  const Receiver<ReadRerun>& read_reruns() const { return reruns_.receiver; }
  // Writes the text of every pending update, with its edits; the updates
  // stay pending, without edits, for their diagnostics (recording the edits
  // again would corrupt the reparse). A diagnostics task these writes cancel
  // ends as cancelled and is queued again.
  void flush_pending_texts(const Receiver<DocumentUpdate>& updates);

  // The reload of one path, also for files moved by renames.
  // Drops the pending updates of the path up to `up_to_generation`.
  void apply_reload(const std::filesystem::path& path, const Receiver<DocumentUpdate>& updates,
                    uint64_t up_to_generation = UINT64_MAX);
  // Sends the include diagnostics of every including file, clears those
  // that no longer apply, then asks for a diagnostic refresh.
  void refresh_include_diagnostics();

  // Nothing pending, nothing in flight, no script load awaited or parked.
  bool settled() const { return pending_.empty() && !in_flight_ && !scripts_.loading && !parked_scripts_; }
  size_t pending_count() const { return pending_.size(); }
  const DocumentUpdate* pending_update(const std::string& uri) const;
  // The URI and generation of the task in flight.
  std::optional<std::pair<std::string, uint64_t>> in_flight() const;
  db::AnalysisDatabase& database() { return database_; }

 private:
  void apply_library_update(LibraryUpdate update);
  void start_lint(std::string uri);
  void requeue_cancelled(DocumentUpdate update);
  void note_script_document(const DocumentUpdate& update);
  // Asks the index loader to read the document's package again, with the
  // open texts, when the update changes the document's include calls or its
  // top-level lines (what it defines for the package's other files).
  void reindex_if_linking_lines_changed(const DocumentUpdate& update);
  // Whether the update opens a document whose text is not the one the
  // database held for its file: the files joined to it were judged
  // without it.
  bool opens_another_text(const DocumentUpdate& update) const;
  // Lints again the open documents joined to the path by include calls.
  void relint_joined_documents(const std::filesystem::path& path);
  void forget_script_document(const std::filesystem::path& path);
  void update_script_entry_points();
  void install_parked_scripts();
  std::shared_ptr<const env::NameSet> declared_deps_if_project_file(const std::filesystem::path& path) const;
  void notify_if_declared_deps_changed(const std::filesystem::path& path,
                                       const std::shared_ptr<const env::NameSet>& old);
  void apply_project_text(const SyncMessage::ProjectText& project);
  void apply_file_renames(const SyncMessage::FileRenames& renames, const Receiver<DocumentUpdate>& updates);

  AnalysisEnds ends_;
  ScriptProjects scripts_;
  std::optional<ScriptResult> parked_scripts_;
  db::AnalysisDatabase database_;
  // By URI text: the newest update of each document not linted yet.
  std::unordered_map<std::string, DocumentUpdate> pending_;
  // The last update of each open document, without its edits: what a lint
  // of it again starts from.
  std::unordered_map<std::string, DocumentUpdate> latest_;
  // The update whose task runs (its edits dropped), kept so that a
  // cancelled run can be queued again.
  std::optional<DocumentUpdate> in_flight_;
  std::optional<std::string> last_updated_;
  std::unordered_set<std::string> include_uris_;
  Channel<ReadRerun> reruns_ = make_channel<ReadRerun>();
  std::vector<std::filesystem::path> roots_;
};

// The project files of workspace packages whose entry file `src/<Name>.jl`
// the renames move.
std::vector<std::filesystem::path> moved_root_project_files(const db::DbSnapshot& snapshot,
                                                            const ide::RenameList& renames);

void analysis_thread_main(AnalysisInputs inputs);

}  // namespace quelm::server
