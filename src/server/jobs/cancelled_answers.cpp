/*
 * Gives a cancelled job the empty answer of its kind, unless its responder has already answered.
 */
#include "server/jobs/cancelled_answers.hpp"

#include <nlohmann/json.hpp>

#include "protocol/diagnostic_report.hpp"

namespace quelm::server {

using enum CancelledAnswer;

void answer_cancelled(Responder& responder, CancelledAnswer answer) {
  if (responder.answered()) return;
  switch (answer) {
    case Null:
    case SameItem: responder.respond(nullptr); return;
    case EmptyList: responder.respond(nlohmann::json::array()); return;
    case EmptyTokens: responder.respond({{"data", nlohmann::json::array()}}); return;
    case EmptyReport: responder.respond(protocol::empty_diagnostic_report()); return;
  }
}

// Chosen over the header's template for this job type, because the answer is the job's own item,
// moved out, or null without one.
void answer_cancelled(jobs::CompletionResolve& job) {
  if (job.responder.answered()) return;
  job.responder.respond(job.item ? std::move(*job.item) : nlohmann::json());
}

}  // namespace quelm::server
