#include "server/jobs/read_jobs.hpp"

#include <exception>

#include "query/revision.hpp"
#include "server/failure_guard.hpp"
#include "server/jobs/cancelled_answers.hpp"
#include "server/jobs/read_job_hooks.hpp"

namespace quelm::server {

Responder& job_responder(ReadJob& job) {
  return std::visit([](auto& kind) -> Responder& { return kind.responder; }, job);
}

const RequestKind& job_request_kind(const ReadJob& job) {
  return std::visit([](const auto& kind) -> const RequestKind& { return kind.REQUEST; }, job);
}

void ReadContext::release_snapshot() const {
  if (!held_snapshot) return;
  held_snapshot->reset();
  if (const auto& hook = read_job_hooks().after_release) hook(kind);
}

void answer_failures(Responder& responder, const std::function<void()>& run) {
  try {
    run();
  } catch (...) {
    if (!responder.answered()) responder.fail(failure_text(std::current_exception()));
    throw;
  }
}

// A kind that returns without answering is a bug of its own; the
// responder's release still answers the client. The job is released before
// the snapshot, which goes last (unless the kind released it earlier). A job
// that runs again releases its snapshot first: the write that cancelled it
// waits for that.
void execute_read_job(db::DbSnapshot snapshot, ReadJob job, text::PositionEncoding encoding,
                      const Sender<ReadRerun>* reruns, uint32_t runs) {
  std::optional<db::DbSnapshot> held(std::move(snapshot));
  ReadJob owned = std::move(job);
  bool rerun = reruns != nullptr && (runs < MAX_READ_RERUNS || job_request_kind(owned).rerun == Rerun::UntilWritesEnd);
  bool cancelled = false;
  ReadContext context{encoding, *held, read_job_kind(owned), &held, rerun};
  std::visit(
      [&](auto& kind) {
        answer_failures(kind.responder, [&] {
          try {
            if (const auto& hook = read_job_hooks().before_feature) hook(context.kind);
            run_job(kind, context);
          } catch (const query::Cancelled&) {
            if (rerun && !kind.responder.answered())
              cancelled = true;
            else
              answer_cancelled(kind);
          }
        });
      },
      owned);
  if (!cancelled) {
    ReadJob released = std::move(owned);
    return;
  }
  held.reset();
  ReadRerun again{std::move(owned), runs + 1};
  if (!reruns->send_or_keep(again)) std::visit([](auto& kind) { answer_cancelled(kind); }, again.job);
}

Task read_task(ReadJob job, db::DbSnapshot snapshot, text::PositionEncoding encoding,
               std::optional<Sender<ReadRerun>> reruns, uint32_t runs) {
  return Task(
      [job = std::move(job), snapshot = std::move(snapshot), encoding, reruns = std::move(reruns), runs]() mutable {
        execute_read_job(std::move(snapshot), std::move(job), encoding, reruns ? &*reruns : nullptr, runs);
      });
}

}  // namespace quelm::server
