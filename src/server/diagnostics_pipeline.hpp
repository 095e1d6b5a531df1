#pragma once
// The analysis thread's part in pushed diagnostics: it takes the document
// updates of the main thread, keeps the newest per document and lints one
// document at a time on the read pool, the latest updated first
// (diagnostics_schedule.hpp). Results go to the main thread, which judges
// them; each lint's end comes back to the analysis thread, which hands it on
// here and so starts the next.

#include <functional>

#include "server/diagnostics_schedule.hpp"
#include "server/diagnostics_task.hpp"
#include "server/document_update.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

struct DiagnosticsPipelineEnds {
  // Lint results, to the main thread; the end of each lint, to the
  // analysis thread's own "done" input.
  DiagnosticsTaskEnds task_ends;
  // Hands a task to the read pool; false when the pool is gone.
  std::function<bool(std::function<void()>)> submit;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  // False when the client pulls diagnostics: lints then only keep the order.
  bool push = true;
};

class DiagnosticsPipeline {
 public:
  explicit DiagnosticsPipeline(DiagnosticsPipelineEnds ends) : ends_(std::move(ends)) {}

  // Queues an update; start() once the queued updates are all taken.
  void take_update(DocumentUpdate update) { schedule_.queue(std::move(update)); }
  void take_done(const DiagnosticsDone& done) { schedule_.done(done.uri, done.generation); }
  // Sends what may start now to the read pool.
  void start();

  const DiagnosticsSchedule& schedule() const { return schedule_; }

 private:
  DiagnosticsPipelineEnds ends_;
  DiagnosticsSchedule schedule_;
};

}  // namespace quelm::server
