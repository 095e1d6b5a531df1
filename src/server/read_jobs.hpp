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
// thread began a write) outside the guards of its database forms gets its
// answer for an empty result instead (see cancelled_answers.hpp): the
// cancellation is no failure.
//
// Every job runs with a snapshot of the database as the analysis thread
// dispatched it; stored_document.hpp gives the choice between the snapshot's
// tree and the job's own text.

#include <cstddef>
#include <functional>
#include <optional>

#include "db/database.hpp"
#include "server/read_job.hpp"
#include "server/task_pool.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// What every job runs with besides itself.
struct ReadContext {
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  const db::DbSnapshot& snapshot;
  size_t kind = 0;  // the job's kind number
  // Where the executor holds `snapshot`; none where the caller keeps it.
  std::optional<db::DbSnapshot>* held_snapshot = nullptr;

  // Drops the snapshot before the job ends, for a kind that holds all it
  // needs of the database (a shared tree, say): a long computation after it
  // never delays a write. `snapshot` must not be used afterwards.
  void release_snapshot() const;
};

// Runs the job and releases it, then the snapshot.
void execute_read_job(db::DbSnapshot snapshot, ReadJob job, text::PositionEncoding encoding);

// Runs `run`; when it fails, answers -32603 "request failed: {}" with the
// failure's text (unless it had answered) and lets the failure go on.
void answer_failures(Responder& responder, const std::function<void()>& run);

// The pool task that runs the job.
Task read_task(ReadJob job, db::DbSnapshot snapshot, text::PositionEncoding encoding);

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
