#pragma once
// Test seams of the read-job executor, empty in the program: a test makes a
// kind's feature fail, wait or meet a cancelled query on cue. Install them
// while no job runs; every later job reads them.

#include <cstddef>
#include <functional>

namespace quelm::server {

struct ReadJobHooks {
  // Before the kind's feature runs, outside the guards of its database
  // forms (a Cancelled thrown here meets the kind's own guard).
  std::function<void(size_t kind)> before_feature = {};
  // Inside the cancellation guard of each database form, before the form.
  std::function<void(size_t kind)> in_database_form = {};
  // Right after a kind dropped its snapshot before its end.
  std::function<void(size_t kind)> after_release = {};
};

void set_read_job_hooks(ReadJobHooks hooks);
const ReadJobHooks& read_job_hooks();

}  // namespace quelm::server
