/*
 * Dispatches client messages and background results against one shared LspState. handle_message
 * passes ordinary requests through guarded_request and notifications through on_notification,
 * while on_outbound carries a background message to the documents, a refresh request, the log or
 * judge_response. state.pending ties the two sides together: on "shutdown", on_outbound keeps
 * being fed until pending is empty or the wait ends, and only then is the reply sent.
 */
#include "server/handle_message.hpp"

#include <chrono>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "protocol/error_codes.hpp"
#include "protocol/request_params.hpp"
#include "protocol/server_messages.hpp"
#include "server/documents/document_notifications.hpp"
#include "server/failure_guard.hpp"
#include "server/handshake.hpp"
#include "server/pending_requests.hpp"

namespace quelm::server {
void guarded_request(LspState& state, protocol::Request& request,
                     const std::function<void(LspState&, protocol::Request&)>& handler) {
  std::optional<std::string> failed = run_guarded("on_request", [&] { handler(state, request); });
  if (!failed) return;
  // Erasing an id that was never registered does nothing, so the handler may fail before or after
  // it makes its entry.
  state.pending.erase(request.id);
  state.send(
      protocol::error_response(request.id, protocol::INTERNAL_ERROR, fmt::format("internal error: {}", *failed)));
}

void on_notification(LspState& state, protocol::Notification& notification) {
  if (notification.method == "$/cancelRequest") {
    // Parameters that do not decode are dropped silently, since a notification has no reply to
    // carry an error.
    if (Result<protocol::RequestId> id = protocol::decode_cancel_params(notification.params))
      cancel_request(state, *id);
    return;
  }
  if (state.documents) (void)on_document_notification(*state.documents, notification);
}

void ask_client_to_pull(LspState& state) {
  // The counter is shared with the inlay hint refresh and raised before use, so the two kinds
  // never carry the same number: from 4, a diagnostic refresh takes 5 and a following hint refresh
  // 6.
  if (state.pull_diagnostics && state.diagnostic_refresh_support)
    state.send(protocol::diagnostic_refresh_request(++state.refresh_counter));
}

void connect_pull_refresh(LspState& state) {
  // The callback holds a reference to the state, so the state must stay at its address for as long
  // as the documents can call it.
  if (state.documents) state.documents->set_pull_refresh([&state] { ask_client_to_pull(state); });
}

namespace {

// Without pull every open Julia document is linted again; with pull the
// client is asked to pull again, when it can be.
void send_diagnostic_refresh(LspState& state) {
  if (!state.pull_diagnostics) {
    if (state.documents) state.documents->sync().resend_open_documents();
    return;
  }
  ask_client_to_pull(state);
}

void send_inlay_hint_refresh(LspState& state) {
  if (state.inlay_hint_refresh_support) state.send(protocol::inlay_hint_refresh_request(++state.refresh_counter));
}

}  // namespace

void on_outbound(LspState& state, OutboundMessage message) {
  std::visit(
      [&](auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, LintDiagnostics>) {
          if (state.documents) state.documents->sync().on_lint_diagnostics(std::move(value));
        } else if constexpr (std::is_same_v<T, IncludeDiagnostics>) {
          if (state.documents) state.documents->sync().on_include_diagnostics(value.uri, std::move(value.diagnostics));
        } else if constexpr (std::is_same_v<T, ProjectDiagnostics>) {
          if (state.documents) state.documents->sync().on_project_diagnostics(value.uri, std::move(value.diagnostics));
        } else if constexpr (std::is_same_v<T, DiagnosticRefresh>) {
          send_diagnostic_refresh(state);
        } else if constexpr (std::is_same_v<T, InlayHintRefresh>) {
          send_inlay_hint_refresh(state);
        } else if constexpr (std::is_same_v<T, UserWarning>) {
          log_messages(state.client, {std::move(value.text)});
        } else {
          // This last branch takes every alternative not named above, so a new kind of background
          // message needs its own branch before it. When judge_response gives nothing, nothing is
          // sent.
          if (std::optional<protocol::Response> judged = judge_response(state, std::move(value)))
            state.send(std::move(*judged));
        }
      },
      message.value);
}

void log_messages(const Sender<protocol::Message>& client, std::vector<std::string> texts) {
  for (std::string& text : texts) (void)client.send(protocol::warning_log_message(std::move(text)));
}

namespace {

// How long "shutdown" waits for the answers of the requests before it; one
// still pending then is answered as cancelled.
constexpr std::chrono::seconds PENDING_ANSWER_LIMIT{10};

void answer_pending_requests(LspState& state, const Receiver<OutboundMessage>& outbound) {
  // The deadline is set once for the whole drain: an answer that arrives after 4 seconds leaves 6
  // for all the others.
  auto deadline = std::chrono::steady_clock::now() + PENDING_ANSWER_LIMIT;
  while (!state.pending.empty()) {
    TryRecv<OutboundMessage> message = outbound.recv_until(deadline);
    // A timeout and a closed channel both end the wait, and what is still pending is cancelled
    // below.
    if (message.status != TryRecvStatus::Value) break;
    (void)run_guarded("on_outbound", [&] { on_outbound(state, std::move(*message.value)); });
  }
  // The ids are copied first, so cancel_request, which receives the whole state, can change
  // pending without breaking this iteration.
  std::vector<protocol::RequestId> unanswered;
  for (const auto& [id, entry] : state.pending) unanswered.push_back(id);
  for (const protocol::RequestId& id : unanswered) cancel_request(state, id);
}

}  // namespace

Result<Turn> handle_message(const protocol::Connection& connection, const Receiver<OutboundMessage>& outbound,
                            LspState& state, protocol::Message message) {
  if (auto* request = std::get_if<protocol::Request>(&message)) {
    if (request->method != "shutdown") {
      guarded_request(state, *request, on_request);
      return Turn::Continue;
    }
    answer_pending_requests(state, outbound);
    state.send(protocol::success_response(request->id, nullptr));
    if (Result<void> exited = wait_for_exit(connection, EXIT_WAIT); !exited) return failure(exited.error());
    return Turn::Exited;
  }
  if (auto* notification = std::get_if<protocol::Notification>(&message)) {
    // An "exit" that follows "shutdown" is consumed by wait_for_exit above, so one seen here came
    // without it.
    if (notification->method == "exit") return Turn::ExitedWithoutShutdown;
    (void)run_guarded("on_notification", [&] { on_notification(state, *notification); });
  }
  // The client's answers to the server's own requests change nothing.
  return Turn::Continue;
}

}  // namespace quelm::server
