#include "server/jobs/cancelled_answers.hpp"

#include <array>

#include <nlohmann/json.hpp>

#include "protocol/diagnostic_report.hpp"

namespace quelm::server {
namespace {

using enum CancelledAnswer;

// By kind number from 3: the empty answers of the kinds. Formatting answers
// null (no edits known) rather than [] (formatted); inlay hints of a project
// file get what an empty candidate list gets.
constexpr std::array<CancelledAnswer, 32> ANSWERS = {
    EmptyList,    // 3 code actions
    EmptyReport,  // 4 pulled diagnostics
    Null,         // 5 formatting
    Null,         // 6 range formatting
    EmptyList,    // 7 document symbols
    EmptyList,    // 8 workspace symbols
    EmptyList,    // 9 folding ranges
    EmptyList,    // 10 document links
    EmptyList,    // 11 selection ranges
    EmptyTokens,  // 12 semantic tokens
    EmptyTokens,  // 13 semantic tokens delta
    EmptyList,    // 14 completion
    SameItem,     // 15 completion resolve
    Null,         // 16 hover
    Null,         // 17 signature help
    Null,         // 18 definition
    Null,         // 19 project definition
    Null,         // 20 project hover
    EmptyList,    // 21 project links
    EmptyList,    // 22 manifest links
    EmptyList,    // 23 project inlay hints
    Null,         // 24 references
    Null,         // 25 highlights
    Null,         // 26 prepare rename
    Null,         // 27 rename
    Null,         // 28 file renames
    Null,         // 29 prepare call hierarchy
    Null,         // 30 incoming calls
    Null,         // 31 outgoing calls
    Null,         // 32 prepare type hierarchy
    Null,         // 33 supertypes
    Null,         // 34 subtypes
};

}  // namespace

CancelledAnswer cancelled_answer(size_t kind) { return ANSWERS.at(kind - FIRST_READ_JOB_KIND); }

void answer_cancelled(Responder& responder, CancelledAnswer answer) {
  if (responder.answered()) return;
  switch (answer) {
    case Null:
    case SameItem:
      responder.respond(nullptr);
      return;
    case EmptyList:
      responder.respond(nlohmann::json::array());
      return;
    case EmptyTokens:
      responder.respond({{"data", nlohmann::json::array()}});
      return;
    case EmptyReport:
      responder.respond(protocol::empty_diagnostic_report());
      return;
  }
}

void answer_cancelled(jobs::CompletionResolve& job) {
  if (job.responder.answered()) return;
  job.responder.respond(job.item ? std::move(*job.item) : nlohmann::json());
}

}  // namespace quelm::server
