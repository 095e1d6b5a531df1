// The wait of the analysis thread: its inputs, one message at a time.

#include <array>
#include <functional>
#include <vector>

#include "server/analysis/analysis_thread.hpp"
#include "server/failure_guard.hpp"

namespace quelm::server {
namespace {

// One input of the loop: its receiver and what is done with each message.
struct Input {
  const char* label;
  channel_detail::CoreBase* core;
  std::function<TryRecvStatus()> take_one;  // receives and handles one message
  std::function<bool()> queued;
  bool open = true;
};

template <class T, class Handle>
Input input(const char* label, const Receiver<T>& receiver, Handle handle) {
  return Input{label, receiver.core(),
               [&receiver, handle]() mutable {
                 TryRecv<T> got = receiver.try_recv();
                 if (got.status == TryRecvStatus::Value) handle(std::move(*got.value));
                 return got.status;
               },
               [receiver] { return receiver.has_queued(); }};
}

template <size_t N>
bool any_queued(const std::array<Input, N>& inputs) {
  for (const Input& in : inputs)
    if (in.queued()) return true;
  return false;
}

void run_loop(AnalysisThread& state, AnalysisInputs& inputs) {
  auto analyze = [&](DocumentUpdate update) {
    state.queue_document_update(std::move(update));
    // Every update already queued is taken before scheduling, so that quick
    // edits coalesce.
    for (TryRecv<DocumentUpdate> more = inputs.updates.try_recv(); more.value; more = inputs.updates.try_recv())
      state.queue_document_update(std::move(*more.value));
    state.schedule_diagnostics();
  };
  // A read job sees every change queued before it: the main loop sent the
  // project texts and renames before the request, and the index loader sent
  // its index before it told the client the indexing had ended. The wait
  // takes ready inputs in no fixed order, so they are taken here first.
  auto take_queued_changes = [&] {
    for (TryRecv<SyncMessage> got = inputs.sync.try_recv(); got.value; got = inputs.sync.try_recv())
      state.apply_sync(std::move(*got.value), inputs.updates);
    for (TryRecv<LibraryUpdate> got = inputs.library.try_recv(); got.value; got = inputs.library.try_recv())
      state.apply_library(std::move(*got.value), inputs.updates);
  };
  std::array loop_inputs = {
      input("script install", state.script_results(),
            [&](ScriptResult result) { state.install_scripts(std::move(result)); }),
      input("sync", inputs.sync, [&](SyncMessage message) { state.apply_sync(std::move(message), inputs.updates); }),
      input("library", inputs.library,
            [&](LibraryUpdate update) { state.apply_library(std::move(update), inputs.updates); }),
      input("analyze", inputs.updates, analyze),
      input("done", inputs.done, [&](DiagnosticsDone done) { state.take_done(done); }),
      input("read-dispatch", inputs.reads,
            [&](ReadJob job) {
              take_queued_changes();
              state.dispatch_read_job(std::move(job), inputs.updates);
            }),
      input("read-dispatch", state.read_reruns(),
            [&](ReadRerun rerun) {
              take_queued_changes();
              state.dispatch_read_job(std::move(rerun.job), inputs.updates, rerun.runs);
            }),
  };
  AnalysisHooks* hooks = inputs.hooks.get();
  if (hooks) {
    std::vector<std::function<bool()>> queued;
    for (const Input& in : loop_inputs) queued.push_back(in.queued);
    hooks->watch_inputs(std::move(queued));
  }
  // The done input's own sender lives here: it never closes by itself.
  const Input& updates = loop_inputs[3];
  std::vector<channel_detail::CoreBase*> cores;
  std::vector<Input*> watched;
  while (updates.open) {
    cores.clear();
    watched.clear();
    for (Input& in : loop_inputs) {
      if (!in.open) continue;
      cores.push_back(in.core);
      watched.push_back(&in);
    }
    Input& ready = *watched[*select_ready(cores, std::nullopt)];
    if (hooks) hooks->phase_starting();
    TryRecvStatus status = TryRecvStatus::Empty;
    (void)run_guarded(ready.label, [&] { status = ready.take_one(); });
    // A closed input leaves the wait set, so that it wakes the loop no more.
    if (status == TryRecvStatus::Closed) ready.open = false;
    if (hooks) hooks->phase_ended(ready.label, state.settled() && !any_queued(loop_inputs));
  }
}

}  // namespace

void analysis_thread_main(AnalysisInputs inputs) {
  if (inputs.select_seed) seed_select_choice(*inputs.select_seed);
  AnalysisThread state(inputs.ends);
  state.set_workspace_roots(std::move(inputs.roots));
  run_loop(state, inputs);
}

}  // namespace quelm::server
