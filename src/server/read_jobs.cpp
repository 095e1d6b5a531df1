#include "server/read_jobs.hpp"

#include <exception>

#include "server/failure_guard.hpp"

namespace quelm::server {

Responder& job_responder(ReadJob& job) {
  return std::visit([](auto& kind) -> Responder& { return kind.responder; }, job);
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
// responder's release still answers the client.
void execute_read_job(ReadJob job, const ReadContext& context) {
  std::visit([&](auto& kind) { answer_failures(kind.responder, [&] { run_job(kind, context); }); }, job);
}

Task read_task(ReadJob job, const ReadContext& context) {
  return Task([job = std::move(job), context]() mutable { execute_read_job(std::move(job), context); });
}

}  // namespace quelm::server
