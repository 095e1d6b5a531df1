#include "server/analysis_thread.hpp"

#include <array>
#include <vector>

#include "server/failure_guard.hpp"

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

// The analysis proper is not built yet: each input is taken and let go, so
// that senders never pile messages up.
constexpr auto LET_GO = [](auto&&) {};

}  // namespace

void analysis_thread_main(AnalysisInputs inputs) {
  std::array phases = {
      phase("analyze", inputs.updates, LET_GO),
      phase("read-dispatch", inputs.reads, LET_GO),
      phase("library", inputs.library, LET_GO),
      phase("sync", inputs.sync, LET_GO),
      phase("done", inputs.done, LET_GO),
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
