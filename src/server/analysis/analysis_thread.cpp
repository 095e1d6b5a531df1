/*
 * Turns document updates into lints, with at most one in flight. An update waits in `pending_`,
 * where newer ones for the same document merge into it, until `schedule_diagnostics` picks it;
 * `start_lint` then writes its text, clones a snapshot and sends the task to the pool, and
 * `take_done` frees the slot and schedules again. Read jobs go to the same pool with snapshots of
 * their own. `latest_` keeps the last update of a document, for linting it again when a joined one
 * changes.
 */
#include "server/analysis/analysis_thread.hpp"

#include <utility>

namespace quelm::server {

namespace {

// The edits from the older update's text to the newer one's; none when
// either update came without edits.
std::optional<std::vector<text::ByteEdit>> joined_edits(std::optional<std::vector<text::ByteEdit>> older,
                                                        std::optional<std::vector<text::ByteEdit>> newer) {
  // The older edits come first, since the newer ones apply to the text those produce. If either
  // half is missing the chain is broken, and the result is none.
  if (!older || !newer) return std::nullopt;
  older->reserve(older->size() + newer->size());
  for (text::ByteEdit& edit : *newer) older->push_back(std::move(edit));
  return older;
}

bool same_text(const SharedDocument& a, const SharedDocument& b) {
  return a == b || a->shared_text() == b->shared_text() || a->text() == b->text();
}

std::vector<syntax::SourceEdit> source_edits(std::vector<text::ByteEdit> edits) {
  std::vector<syntax::SourceEdit> out;
  out.reserve(edits.size());
  for (text::ByteEdit& edit : edits) out.push_back({edit.start, edit.end, std::move(edit.text)});
  return out;
}

}  // namespace

AnalysisThread::AnalysisThread(AnalysisEnds ends) : ends_(std::move(ends)), scripts_(spawn_script_loader()) {}

const DocumentUpdate* AnalysisThread::pending_update(const std::string& uri) const {
  auto found = pending_.find(uri);
  return found == pending_.end() ? nullptr : &found->second;
}

std::optional<std::pair<std::string, uint64_t>> AnalysisThread::in_flight() const {
  if (!in_flight_) return std::nullopt;
  return std::pair(in_flight_->uri, in_flight_->generation);
}

void AnalysisThread::queue_document_update(DocumentUpdate update) {
  // These three calls keep their order: the first two compare the update with what
  // `scripts_.documents` holds for its path, and `note_script_document` may then overwrite that
  // entry.
  bool another_text = opens_another_text(update);
  reindex_if_linking_lines_changed(update);
  note_script_document(update);
  last_updated_ = update.uri;
  DocumentUpdate& latest = latest_.insert_or_assign(update.uri, update).first->second;
  // `relint_joined_documents` may put this copy into `pending_` again; edits left on it would be
  // recorded a second time.
  latest.edits.reset();
  if (another_text) relint_joined_documents(update.path);
  auto found = pending_.find(update.uri);
  if (found == pending_.end()) {
    std::string uri = update.uri;
    pending_.emplace(std::move(uri), std::move(update));
    return;
  }
  DocumentUpdate& queued = found->second;
  if (update.generation > queued.generation) {
    // With generation 5 queued and 6 arriving, the entry becomes 6 with the edits of 5 followed by
    // those of 6.
    update.edits = joined_edits(std::move(queued.edits), std::move(update.edits));
    queued = std::move(update);
    return;
  }
  if (update.generation < queued.generation) return;
  // The same state sent again, for its new configuration.
  queued.lint = std::move(update.lint);
  if (!same_text(queued.document, update.document)) queued.edits.reset();
}

void AnalysisThread::schedule_diagnostics() {
  install_parked_scripts();
  if (pending_.empty()) return;
  if (in_flight_) {
    auto found = pending_.find(in_flight_->uri);
    // Only a newer text of the same document interrupts: with generation 3 in flight, a pending 3
    // waits and a pending 4 cancels it. Other documents wait for the lint to end.
    if (found == pending_.end() || found->second.generation <= in_flight_->generation) return;
    // The running lint is of an older text: it stops at its next query.
    database_.cancel_and_wait();
    in_flight_.reset();
    start_lint(found->first);
    return;
  }
  if (last_updated_ && pending_.contains(*last_updated_)) {
    start_lint(*last_updated_);
    return;
  }
  start_lint(pending_.begin()->first);
}

// The uri must be in `pending_`, as the lookup is not checked. Text and edits are written before
// the clone, so that the task's snapshot holds them.
void AnalysisThread::start_lint(std::string uri) {
  auto found = pending_.find(uri);
  DocumentUpdate update = std::move(found->second);
  pending_.erase(found);
  db::SourceFile file = database_.set_file_text(update.path, update.document->shared_text());
  if (update.edits) {
    std::vector<syntax::SourceEdit> edits = source_edits(std::move(*update.edits));
    database_.record_text_edits(file, std::span<const syntax::SourceEdit>(edits));
  } else {
    database_.record_text_edits(file, std::nullopt);
  }
  update.edits.reset();
  DiagnosticsTaskFields fields{ends_.outbound,
                               ends_.done,
                               update.path,
                               update.uri,
                               file,
                               update.document,
                               update.lint,
                               update.generation,
                               ends_.push_diagnostics,
                               ends_.encoding,
                               ends_.lint_step};
  DiagnosticsTask task(std::move(fields), database_.clone("diagnostics"));
  in_flight_ = std::move(update);
  // A pool that is gone drops the task, which then reports its end.
  (void)ends_.read_pool.send(Task([task = std::move(task)]() mutable { task.run(); }));
}

void AnalysisThread::take_done(const DiagnosticsDone& done) {
  // A late report of a cancelled generation 3 does not match a 4 now in flight and leaves it
  // running.
  if (in_flight_ && in_flight_->uri == done.uri && in_flight_->generation == done.generation) {
    DocumentUpdate finished = std::move(*in_flight_);
    in_flight_.reset();
    if (done.end == DiagnosticsEnd::Cancelled) requeue_cancelled(std::move(finished));
  }
  schedule_diagnostics();
}

// The whole text again: the edits were recorded with the first run.
void AnalysisThread::requeue_cancelled(DocumentUpdate update) {
  // `start_lint` took the document's entry out, so one found here was queued since and takes
  // precedence.
  if (pending_.contains(update.uri)) return;
  std::string uri = update.uri;
  pending_.emplace(std::move(uri), std::move(update));
}

void AnalysisThread::dispatch_read_job(ReadJob job, const Receiver<DocumentUpdate>& updates, uint32_t runs) {
  // For these four kinds the queued and pending texts are written first, so that the clone below
  // holds them; other jobs get the database as it stands.
  if (std::holds_alternative<jobs::References>(job) || std::holds_alternative<jobs::PrepareRename>(job) ||
      std::holds_alternative<jobs::Rename>(job) || std::holds_alternative<jobs::WillRenameFiles>(job)) {
    flush_pending_texts(updates);
  }
  // A job whose task cannot be queued is released, and its responder answers.
  (void)ends_.read_pool.send(
      read_task(std::move(job), database_.clone("read job"), ends_.encoding, reruns_.sender, runs));
}

void AnalysisThread::flush_pending_texts(const Receiver<DocumentUpdate>& updates) {
  for (TryRecv<DocumentUpdate> got = updates.try_recv(); got.status == TryRecvStatus::Value; got = updates.try_recv()) {
    queue_document_update(std::move(*got.value));
  }
  for (auto& [uri, update] : pending_) {
    db::SourceFile file = database_.set_file_text(update.path, update.document->shared_text());
    if (!update.edits) {
      database_.record_text_edits(file, std::nullopt);
      continue;
    }
    std::vector<syntax::SourceEdit> edits = source_edits(std::move(*update.edits));
    database_.record_text_edits(file, std::span<const syntax::SourceEdit>(edits));
    // The entry stays pending for its lint, but its edits are now recorded and must not be again.
    // An update merged into it later finds none to join, so the result carries no edits either.
    update.edits.reset();
  }
}

}  // namespace quelm::server
