#pragma once
// What a read job answers when one of its queries is cancelled (the
// analysis thread began a write) where no database form catches it: the
// kind's answer for an empty result, never a failure. Database forms fall
// back to the job's text first; this covers the rest, such as kinds without
// a stand-alone form (workspace symbols answer [], a completion resolve its
// item unchanged) and library reads of a stand-alone form.

#include <cstddef>
#include <cstdint>

#include "server/jobs/read_job.hpp"

namespace quelm::server {

enum class CancelledAnswer : uint8_t {
  Null,
  EmptyList,
  // {"data": []}, the tokens of nothing.
  EmptyTokens,
  // A full report without items or result id.
  EmptyReport,
  // The completion item as the client sent it.
  SameItem,
};

CancelledAnswer cancelled_answer(size_t kind);

// Nothing when the job has answered already.
void answer_cancelled(Responder& responder, CancelledAnswer answer);
void answer_cancelled(jobs::CompletionResolve& job);

template <class Kind>
void answer_cancelled(Kind& job) {
  answer_cancelled(job.responder, cancelled_answer(read_job_kind_of<Kind>()));
}

}  // namespace quelm::server
