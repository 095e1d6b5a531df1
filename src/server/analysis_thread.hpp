#pragma once
// The thread "quelm-analysis": it takes the document updates of the main
// thread, keeps the newest per document and lints one document at a time on
// the read pool, the latest updated first (diagnostics_schedule.hpp). It
// owns no document state of the main thread; results go back through the
// main thread's channel, which judges them.
//
// Threads: the main thread sends updates; read-pool workers run the lints
// and report their end on this thread's own done channel. The thread ends
// when the update channel closes.

#include <functional>

#include "common/channel.hpp"
#include "server/diagnostics_task.hpp"
#include "server/document_update.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

struct AnalysisThreadInputs {
  Receiver<DocumentUpdate> updates;
  // Lint results, to the main thread.
  std::function<void(LintDiagnostics)> send_result;
  // Hands a task to the read pool; false when the pool is gone.
  std::function<bool(std::function<void()>)> submit;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  // False when the client pulls diagnostics: lints then only keep the order.
  bool push = true;
};

// The thread's body; returns once the update channel is closed.
void analysis_thread_main(AnalysisThreadInputs inputs);

}  // namespace quelm::server
