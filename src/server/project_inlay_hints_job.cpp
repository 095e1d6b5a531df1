// Inlay hints of a project file: the registry worker answers them. Until
// compat hints are computed there are no candidates to hand over.

#include "server/read_jobs.hpp"

namespace quelm::server {

// A closed queue drops the task unrun, and its responder answers the
// request failed.
void run_job(jobs::ProjectInlayHints& job, const ReadContext&) {
  RegistryWorker registry = std::move(job.registry);
  (void)registry.pool->submit(
      registry_compat_task(std::move(job.responder), std::move(registry.cache), std::move(registry.depots)));
}

}  // namespace quelm::server
