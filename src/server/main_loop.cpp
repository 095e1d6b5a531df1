/*
 * Builds the channels between the main thread and its background, starts the threads that hold
 * their far ends, then takes turns between client messages and background results until the
 * session ends. Client messages go to handle_message and background results to on_outbound, both
 * working on one LspState that the main thread owns. The end depends on ownership: the state holds
 * senders the background waits on, so it is released before any thread is joined, and each wait
 * has a limit.
 */
#include "server/main_loop.hpp"

#include "common/invariant.hpp"
#include "common/system.hpp"
#include "common/thread.hpp"
#include "log/log.hpp"
#include "protocol/server_messages.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "server/analysis/index_loader.hpp"
#include "server/analysis/task_pool.hpp"
#include "server/failure_guard.hpp"
#include "server/handle_message.hpp"
#include "server/lsp_state.hpp"

namespace quelm::server {
namespace {

using namespace std::chrono_literals;

// After the loop, the analysis thread gets this long to see its inputs close.
constexpr std::chrono::milliseconds ANALYSIS_JOIN_LIMIT = 1s;

// A thread that can't be started ends in invariant_failed. Nothing is returned after that call, so
// it must not come back.
Thread start_analysis_thread(AnalysisInputs inputs) {
  try {
    // The closure owns the inputs, and with them the thread's channel ends. It is mutable because
    // a const capture could not be moved on into analysis_thread_main.
    return Thread("quelm-analysis",
                  [inputs = std::move(inputs)]() mutable { analysis_thread_main(std::move(inputs)); });
  } catch (const std::system_error&) {
    invariant_failed("spawn analysis thread");
  }
}

// Serves the client and the background until the session ends.
Result<SessionEnd> serve(const protocol::Connection& connection, const Receiver<OutboundMessage>& outbound,
                         LspState& state) {
  while (true) {
    // Polls without blocking. The wait is in select below, reached only when no client message is
    // ready.
    TryRecv<protocol::Message> got = connection.incoming.try_recv();
    if (got.status == TryRecvStatus::Closed) return SessionEnd::Unclean;
    if (got.status == TryRecvStatus::Value) {
      Result<Turn> turn = handle_message(connection, outbound, state, std::move(*got.value));
      if (!turn) return failure(turn.error());
      if (*turn == Turn::Exited) return SessionEnd::Clean;
      if (*turn == Turn::ExitedWithoutShutdown) return SessionEnd::Unclean;
      // Polls the client again, so messages already queued are handled one after another before
      // the next outbound one is taken.
      continue;
    }
    // Neither source has priority; a ready client message is taken on the next turn.
    if (select(connection.incoming, outbound) == 0) continue;
    TryRecv<OutboundMessage> message = outbound.try_recv();
    if (message.status == TryRecvStatus::Closed) return SessionEnd::Unclean;
    // An empty receive falls through to the next turn. The result of the guard is dropped, so what
    // it reports does not end the session.
    if (message.status == TryRecvStatus::Value) {
      (void)run_guarded("on_outbound", [&] { on_outbound(state, std::move(*message.value)); });
    }
  }
}

}  // namespace

Result<SessionEnd> main_loop(const protocol::Connection& connection, SessionSetup setup) {
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<DocumentUpdate> update = make_channel<DocumentUpdate>();
  Channel<ReadJob> read = make_channel<ReadJob>();
  Channel<LibraryUpdate> library = make_channel<LibraryUpdate>();
  Channel<ReindexRequest> reindex = make_channel<ReindexRequest>();
  Channel<SyncMessage> sync = make_channel<SyncMessage>();
  // Without a workspace root no loader runs: the library input has no
  // sender and re-index requests no receiver, so those sends fail quietly.
  Thread loader;
  if (setup.roots.empty()) {
    library.sender.reset();
    reindex.receiver.reset();
  } else {
    // Stays empty when the client did not offer work-done progress, and the loader then gets no
    // way to send it.
    std::optional<Sender<protocol::Message>> progress;
    if (setup.work_done_progress) progress = connection.outgoing;
    // The outbound sender is copied because the analysis thread and the state need one too. The
    // library sender and the re-index receiver are moved, so no end stays here to keep those
    // channels open.
    loader = spawn_index_loader(IndexLoaderStart{outbound.sender,
                                                 std::move(library.sender),
                                                 std::move(progress),
                                                 std::move(reindex.receiver),
                                                 setup.roots,
                                                 setup.encoding,
                                                 {},
                                                 {}});
  }

  // Started before the analysis thread, which takes a sender to this pool.
  TaskPool read_pool = spawn_task_pool("quelm-lsp-read", processor_count());
  // Both ends go to the analysis thread: the sender inside `ends`, the receiver beside it.
  Channel<DiagnosticsDone> done = make_channel<DiagnosticsDone>();
  // The re-index sender is copied here and moved into the state later, so that channel closes only
  // after both the state and the analysis thread have let go.
  Thread analysis = start_analysis_thread(AnalysisInputs{.ends = {.outbound = outbound.sender,
                                                                  .done = std::move(done.sender),
                                                                  .read_pool = read_pool.sender(),
                                                                  .encoding = setup.encoding,
                                                                  .push_diagnostics = !setup.pull_diagnostics,
                                                                  .reindex = reindex.sender},
                                                         .done = std::move(done.receiver),
                                                         .updates = std::move(update.receiver),
                                                         .reads = std::move(read.receiver),
                                                         .library = std::move(library.receiver),
                                                         .sync = std::move(sync.receiver),
                                                         .roots = setup.roots});

  // On the heap so that it can be released before the joins, ahead of the end of this function.
  auto state = std::make_unique<LspState>();
  state->client = connection.outgoing;
  state->outbound_sender = std::move(outbound.sender);
  state->update_sender = std::move(update.sender);
  state->read_sender = std::move(read.sender);
  state->reindex_sender = std::move(reindex.sender);
  state->sync_sender = std::move(sync.sender);
  state->encoding = setup.encoding;
  state->pull_diagnostics = setup.pull_diagnostics;
  state->diagnostic_refresh_support = setup.diagnostic_refresh;
  state->inlay_hint_refresh_support = setup.inlay_hint_refresh;
  state->plain_text_hover = setup.plain_text_hover;
  // Takes the state's own senders, since the local channel ends were moved from just above.
  state->documents = std::make_unique<DocumentState>(state->client, state->update_sender, state->reindex_sender,
                                                     setup.encoding, setup.pull_diagnostics);
  state->documents->set_sync_sender(state->sync_sender);
  connect_pull_refresh(*state);
  // Applied after the sync sender is set and before serve, so the first client message already
  // meets these options.
  if (setup.initialization_options)
    state->documents->sync().apply_initialization_options(*setup.initialization_options);
  if (setup.register_watched_files) state->send(protocol::watched_files_registration());

  Result<SessionEnd> end = serve(connection, outbound.receiver, *state);
  // Releasing the state closes the update and re-index channels: the
  // analysis thread and the index loader return (the loader once its pass
  // is over).
  state.reset();
  // On an error nothing is waited for: the threads are detached and the error goes straight back.
  if (!end) {
    analysis.detach();
    if (loader.joinable()) loader.detach();
    return end;
  }
  // The waits follow one another, each with its own limit of 1 s, so the three together can hold
  // the exit for about 3 s.
  if (!analysis.join_for(ANALYSIS_JOIN_LIMIT)) {
    log::warn("quelm::lsp::server", "the analysis thread did not end in time; left behind");
  }
  // Without a workspace root the loader was never started and is not joinable.
  if (loader.joinable() && !loader.join_for(ANALYSIS_JOIN_LIMIT)) {
    log::warn("quelm::lsp::server", "the index loader did not end in time; left behind");
  }
  // A read task still running when the process exits would read tables
  // that exit destroys: the workers end first when they can.
  if (!read_pool.finish_for(ANALYSIS_JOIN_LIMIT)) {
    log::warn("quelm::lsp::server", "the read workers did not end in time; left behind");
  }
  // A wait that runs out is only logged; the outcome stays the one serve gave.
  return end;
}

}  // namespace quelm::server
