// Inlay hints of a project file. The read worker computes the
// installed-version hints and hands them, without its snapshot, to the
// registry worker, which adds the compat hints and answers. When the worker
// cannot take them the read worker answers them itself.

#include "query/revision.hpp"
#include "server/jobs/project_compat_jobs.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;

void run_job(jobs::ProjectInlayHints& job, const ReadContext& context) {
  text::LineIndex index = job.document->index();
  uint64_t start = text::position_to_offset(index, job.range.start.line, job.range.start.character, context.encoding);
  uint64_t end = text::position_to_offset(index, job.range.end.line, job.range.end.character, context.encoding);
  std::vector<ProjectInlayHint> installed;
  try {
    std::vector<env::DependencyEntry> entries = env::collect_project_dependency_entries(job.document->text());
    installed = project_inlay_hints(entries, start, end, context.snapshot, index, context.encoding);
  } catch (const query::Cancelled&) {
    // The compat hints do not need the database: hand over none of its own.
    installed.clear();
  }
  context.release_snapshot();
  RegistryWorker registry = std::move(job.registry);
  submit_compat_hints(*registry.pool,
                      CompatHintsJob{std::move(job.responder), std::move(installed), std::move(job.document), job.range,
                                     context.encoding, registry.inputs()});
}

}  // namespace quelm::server
