#include "server/read_jobs.hpp"

#include <exception>

#include "server/failure_guard.hpp"

namespace quelm::server {

Responder& job_responder(ReadJob& job) {
  return std::visit([](auto& kind) -> Responder& { return kind.responder; }, job);
}

void execute_read_job(ReadJob job, const ReadContext& context) {
  std::visit(
      [&](auto& kind) {
        try {
          run_job(kind, context);
        } catch (...) {
          if (!kind.responder.answered()) kind.responder.fail(failure_text(std::current_exception()));
          throw;
        }
        // A kind that returns without answering is a bug of its own; the
        // responder's release still answers the client.
      },
      job);
}

Task read_task(ReadJob job, const ReadContext& context) {
  return Task([job = std::move(job), context]() mutable { execute_read_job(std::move(job), context); });
}

}  // namespace quelm::server
