#pragma once
// The read-job executor: runs one job on a read worker and answers it
// through the job's responder. Each kind has one function of its own, so a
// feature replaces exactly one; until then a kind gives its empty answer
// (null, [], or the empty form of its result). The executor never sees the
// transport: answers go to the main loop, which judges them.
//
// A kind that fails (a broken invariant) is answered -32603 "request
// failed: {}" with the failure's text, and the failure goes on to the
// worker, which logs it. A kind whose query is cancelled (the analysis
// thread began a write) is no failure: it runs again on a fresh snapshot,
// which the analysis thread takes once its write is done, so an answer
// never lacks the workspace for a write that was on its way (a re-index, an
// edit's text). Only without a way back (or after MAX_READ_RERUNS runs, for
// any kind but those whose rerun rule waits for the writes to end) do
// its database forms fall back to the job's text, and a cancellation
// outside them gets the kind's answer for an empty result (see
// cancelled_answers.hpp).
//
// Every job runs with a snapshot of the database as the analysis thread
// dispatched it; stored_document.hpp gives the choice between the snapshot's
// tree and the job's own text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/channel.hpp"
#include "db/database.hpp"
#include "server/analysis/task_pool.hpp"
#include "server/jobs/read_job.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// A job whose query was cancelled, on its way back to the analysis thread
// for a snapshot taken after the write; `runs` counts its cancelled runs.
struct ReadRerun {
  ReadJob job;
  uint32_t runs = 0;
};

// Runs a job may lose to cancellations before it answers from what it has.
inline constexpr uint32_t MAX_READ_RERUNS = 16;

// What every job runs with besides itself.
struct ReadContext {
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  const db::DbSnapshot& snapshot;
  size_t kind = 0;  // the job's kind number
  // Where the executor holds `snapshot`; none where the caller keeps it.
  std::optional<db::DbSnapshot>* held_snapshot = nullptr;
  // A cancelled query ends the run, and the job runs again on a fresh
  // snapshot: no form falls back to the job's text for it.
  bool rerun_when_cancelled = false;

  // Drops the snapshot before the job ends, for a kind that holds all it
  // needs of the database (a shared tree, say): a long computation after it
  // never delays a write. `snapshot` must not be used afterwards.
  void release_snapshot() const;
};

// Runs the job and releases it, then the snapshot. With `reruns`, a job
// whose query is cancelled goes there instead, after its snapshot.
void execute_read_job(db::DbSnapshot snapshot, ReadJob job, text::PositionEncoding encoding,
                      const Sender<ReadRerun>* reruns = nullptr, uint32_t runs = 0);

// Runs `run`; when it fails, answers -32603 "request failed: {}" with the
// failure's text (unless it had answered) and lets the failure go on.
void answer_failures(Responder& responder, const std::function<void()>& run);

// The pool task that runs the job (its `runs`-th run after cancellations).
Task read_task(ReadJob job, db::DbSnapshot snapshot, text::PositionEncoding encoding,
               std::optional<Sender<ReadRerun>> reruns = std::nullopt, uint32_t runs = 0);

void run_job(jobs::CodeActions& job, const ReadContext& context);
void run_job(jobs::DocumentDiagnostic& job, const ReadContext& context);
void run_job(jobs::Formatting& job, const ReadContext& context);
void run_job(jobs::RangeFormatting& job, const ReadContext& context);
void run_job(jobs::DocumentSymbols& job, const ReadContext& context);
void run_job(jobs::WorkspaceSymbols& job, const ReadContext& context);
void run_job(jobs::FoldingRanges& job, const ReadContext& context);
void run_job(jobs::DocumentLinks& job, const ReadContext& context);
void run_job(jobs::SelectionRanges& job, const ReadContext& context);
void run_job(jobs::SemanticTokensFull& job, const ReadContext& context);
void run_job(jobs::SemanticTokensDelta& job, const ReadContext& context);
void run_job(jobs::Completion& job, const ReadContext& context);
void run_job(jobs::CompletionResolve& job, const ReadContext& context);
void run_job(jobs::Hover& job, const ReadContext& context);
void run_job(jobs::SignatureHelp& job, const ReadContext& context);
void run_job(jobs::Definition& job, const ReadContext& context);
void run_job(jobs::ProjectDefinition& job, const ReadContext& context);
void run_job(jobs::ProjectHover& job, const ReadContext& context);
void run_job(jobs::ProjectDocumentLinks& job, const ReadContext& context);
void run_job(jobs::ManifestDocumentLinks& job, const ReadContext& context);
void run_job(jobs::ProjectInlayHints& job, const ReadContext& context);
void run_job(jobs::References& job, const ReadContext& context);
void run_job(jobs::DocumentHighlight& job, const ReadContext& context);
void run_job(jobs::PrepareRename& job, const ReadContext& context);
void run_job(jobs::Rename& job, const ReadContext& context);
void run_job(jobs::WillRenameFiles& job, const ReadContext& context);
void run_job(jobs::PrepareCallHierarchy& job, const ReadContext& context);
void run_job(jobs::IncomingCalls& job, const ReadContext& context);
void run_job(jobs::OutgoingCalls& job, const ReadContext& context);
void run_job(jobs::PrepareTypeHierarchy& job, const ReadContext& context);
void run_job(jobs::Supertypes& job, const ReadContext& context);
void run_job(jobs::Subtypes& job, const ReadContext& context);

}  // namespace quelm::server
