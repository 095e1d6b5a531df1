#pragma once
// Test seams of the read-job executor, empty in the program: a test makes a
// kind's feature fail, wait or meet a cancelled query on cue. Install them
// while no job runs; every later job reads them.

#include <cstddef>
#include <functional>

namespace quelm::server {

struct ReadJobHooks {
  // Before the kind's feature runs, outside every guard.
  std::function<void(size_t kind)> before_feature;
  // Inside the cancellation guard of each database form, before the form.
  std::function<void(size_t kind)> in_database_form;
};

void set_read_job_hooks(ReadJobHooks hooks);
const ReadJobHooks& read_job_hooks();

}  // namespace quelm::server
