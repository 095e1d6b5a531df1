/*
 * Holds the one set of hooks for the whole process, built empty on first use and replaced whole.
 */
#include "server/jobs/read_job_hooks.hpp"

namespace quelm::server {
namespace {

ReadJobHooks& installed() {
  static ReadJobHooks hooks;
  return hooks;
}

}  // namespace

void set_read_job_hooks(ReadJobHooks hooks) { installed() = std::move(hooks); }

const ReadJobHooks& read_job_hooks() { return installed(); }

}  // namespace quelm::server
