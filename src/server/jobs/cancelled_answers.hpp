#pragma once
// What a read job answers when one of its queries is cancelled (the
// analysis thread began a write) where no database form catches it: the
// kind's answer for an empty result, never a failure. Database forms fall
// back to the job's text first; this covers the rest, such as kinds without
// a stand-alone form (workspace symbols answer [], a completion resolve its
// item unchanged) and library reads of a stand-alone form. Each kind names
// its answer on its REQUEST line.

#include "server/jobs/read_job.hpp"

namespace quelm::server {

// Nothing when the job has answered already.
void answer_cancelled(Responder& responder, CancelledAnswer answer);
void answer_cancelled(jobs::CompletionResolve& job);

template <ReadJobKind Kind>
void answer_cancelled(Kind& job) {
  answer_cancelled(job.responder, Kind::REQUEST.cancelled);
}

}  // namespace quelm::server
