#include "server/analysis_thread.hpp"

#include "db/database.hpp"

#include <array>
#include <vector>

#include "server/diagnostics_pipeline.hpp"
#include "server/failure_guard.hpp"
#include "server/read_jobs.hpp"

namespace quelm::server {
namespace {

// One input of the loop: its receiver and what is done with each message.
struct Phase {
  const char* label;
  channel_detail::CoreBase* core;
  std::function<TryRecvStatus()> take_one;  // receives and handles one message
  bool open = true;
};

template <class T, class Handle>
Phase phase(const char* label, const Receiver<T>& receiver, Handle handle) {
  return Phase{label, receiver.core(), [&receiver, handle]() mutable {
                 TryRecv<T> got = receiver.try_recv();
                 if (got.status == TryRecvStatus::Value) handle(std::move(*got.value));
                 return got.status;
               }};
}

// The inputs not served yet are taken and let go, so that senders never pile
// messages up.
constexpr auto LET_GO = [](auto&&) {};

DiagnosticsPipeline make_pipeline(const AnalysisInputs& inputs) {
  DiagnosticsTaskEnds ends{
      [outbound = inputs.outbound](LintDiagnostics result) { (void)outbound.send(OutboundMessage{std::move(result)}); },
      [done = inputs.done_sender](DiagnosticsDone finished) { (void)done.send(std::move(finished)); }};
  auto submit = [pool = inputs.read_pool](std::function<void()> task) { return pool.send(Task(std::move(task))); };
  return DiagnosticsPipeline({std::move(ends), std::move(submit), inputs.encoding, inputs.push_diagnostics});
}

}  // namespace

void analysis_thread_main(AnalysisInputs inputs) {
  db::AnalysisDatabase database;
  DiagnosticsPipeline pipeline = make_pipeline(inputs);
  // Every update already queued is taken before a lint starts, so that
  // quick edits coalesce.
  auto analyze = [&](DocumentUpdate update) {
    pipeline.take_update(std::move(update));
    for (TryRecv<DocumentUpdate> more = inputs.updates.try_recv(); more.value; more = inputs.updates.try_recv())
      pipeline.take_update(std::move(*more.value));
    pipeline.start();
  };
  auto finished = [&](DiagnosticsDone done) {
    pipeline.take_done(done);
    pipeline.start();
  };
  // Each job gets a snapshot of its own. A job whose task cannot be queued is
  // released, and its responder answers.
  auto dispatch = [&](ReadJob job) {
    (void)inputs.read_pool.send(read_task(std::move(job), database.clone("read job"), inputs.encoding));
  };
  std::array phases = {
      phase("analyze", inputs.updates, analyze),
      phase("read-dispatch", inputs.reads, dispatch),
      phase("library", inputs.library, LET_GO),
      phase("sync", inputs.sync, LET_GO),
      phase("done", inputs.done, finished),
  };
  // The done channel's own sender lives here: it never closes by itself.
  Phase& updates = phases[0];
  std::vector<channel_detail::CoreBase*> cores;
  std::vector<Phase*> watched;
  while (updates.open) {
    cores.clear();
    watched.clear();
    for (Phase& p : phases) {
      if (!p.open) continue;
      cores.push_back(p.core);
      watched.push_back(&p);
    }
    Phase& ready = *watched[*select_ready(cores, std::nullopt)];
    TryRecvStatus status = TryRecvStatus::Empty;
    (void)run_guarded(ready.label, [&] { status = ready.take_one(); });
    if (status == TryRecvStatus::Closed) ready.open = false;
  }
}

}  // namespace quelm::server
