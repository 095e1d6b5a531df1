#include "server/analysis_thread.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "log/log.hpp"
#include "server/diagnostics_schedule.hpp"

namespace quelm::server {

namespace {

constexpr std::string_view ANALYSIS_TARGET = "quelm::lsp::analysis_thread";

class AnalysisThread {
 public:
  explicit AnalysisThread(AnalysisThreadInputs inputs) : inputs_(std::move(inputs)) {
    Channel<DiagnosticsDone> done = make_channel<DiagnosticsDone>();
    done_sender_ = std::move(done.sender);
    done_ = std::move(done.receiver);
  }

  void run() {
    for (;;) {
      size_t ready = select(inputs_.updates, done_);
      if (ready == 0) {
        if (!guarded("analyze", [&] { return analyze(); })) return;
      } else {
        guarded("done", [&] { return finish(); });
      }
    }
  }

 private:
  // Runs one phase; a failure is logged and the loop goes on. False when the
  // thread is to end.
  template <class Phase>
  bool guarded(std::string_view label, Phase phase) {
    try {
      return phase();
    } catch (const std::exception& failure) {
      log::error(ANALYSIS_TARGET, "analysis thread caught panic in {}: {}", label, failure.what());
    } catch (...) {
      log::error(ANALYSIS_TARGET, "analysis thread caught panic in {}: <non-string panic payload>", label);
    }
    return true;
  }

  // Takes every update already queued, then starts what may start.
  bool analyze() {
    for (;;) {
      TryRecv<DocumentUpdate> got = inputs_.updates.try_recv();
      if (got.status == TryRecvStatus::Closed) return false;
      if (got.status == TryRecvStatus::Empty) break;
      schedule_.queue(std::move(*got.value));
    }
    start_ready();
    return true;
  }

  bool finish() {
    TryRecv<DiagnosticsDone> got = done_.try_recv();
    if (got.value) schedule_.done(got.value->uri, got.value->generation);
    start_ready();
    return true;
  }

  void start_ready() {
    while (std::optional<ScheduledLint> lint = schedule_.next()) {
      auto task = std::make_shared<ScheduledLint>(std::move(*lint));
      std::string uri = task->update.uri;
      uint64_t generation = task->update.generation;
      DiagnosticsTaskEnds ends{inputs_.send_result, [sender = done_sender_](DiagnosticsDone done) {
                                 sender.send(std::move(done));
                               }};
      bool sent = inputs_.submit([task, ends, encoding = inputs_.encoding, push = inputs_.push]() mutable {
        run_diagnostics_task(std::move(*task), encoding, push, ends);
      });
      // A pool that is gone runs nothing: the lint counts as ended.
      if (!sent) schedule_.done(uri, generation);
    }
  }

  AnalysisThreadInputs inputs_;
  Sender<DiagnosticsDone> done_sender_;
  Receiver<DiagnosticsDone> done_;
  DiagnosticsSchedule schedule_;
};

}  // namespace

void analysis_thread_main(AnalysisThreadInputs inputs) {
  AnalysisThread thread(std::move(inputs));
  thread.run();
}

}  // namespace quelm::server
