#pragma once
// The thread "quelm-analysis": it takes what the main loop and the index
// loader send it and works on it in phases, each under the failure guard.
// It returns once its update channel is closed (the main loop holds the only
// sender); an input whose senders are all gone is no longer waited on.

#include "server/channels.hpp"
#include "server/read_job.hpp"
#include "server/task_pool.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

struct AnalysisInputs {
  Sender<OutboundMessage> outbound;
  Sender<DiagnosticsDone> done_sender;
  Receiver<DiagnosticsDone> done;
  Sender<Task> read_pool;
  Receiver<DocumentUpdate> updates;
  Receiver<ReadJob> reads;
  Receiver<LibraryUpdate> library;
  Receiver<SyncMessage> sync;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  bool push_diagnostics = true;
};

void analysis_thread_main(AnalysisInputs inputs);

}  // namespace quelm::server
