#include "server/diagnostics_pipeline.hpp"

#include <memory>
#include <utility>

namespace quelm::server {

void DiagnosticsPipeline::start() {
  while (std::optional<ScheduledLint> lint = schedule_.next()) {
    auto task = std::make_shared<ScheduledLint>(std::move(*lint));
    std::string uri = task->update.uri;
    uint64_t generation = task->update.generation;
    bool sent = ends_.submit([task, ends = ends_.task_ends, encoding = ends_.encoding, push = ends_.push] {
      run_diagnostics_task(std::move(*task), encoding, push, ends);
    });
    // A pool that is gone runs nothing: the lint counts as ended.
    if (!sent) schedule_.done(uri, generation);
  }
}

}  // namespace quelm::server
