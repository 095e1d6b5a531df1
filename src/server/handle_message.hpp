#pragma once
// The main loop's handling of one message from the client, and of one
// message from the background. Requests and notifications reach their
// handlers inside a failure guard: a broken invariant costs that one message.

#include <functional>
#include <string>
#include <vector>

#include "protocol/connection.hpp"
#include "server/lsp_state.hpp"

namespace quelm::server {

// How the loop goes on after one client message.
enum class Turn : uint8_t {
  Continue,
  // "shutdown" was answered and "exit" followed: a clean end.
  Exited,
  // "exit" came without "shutdown": the protocol's unclean end.
  ExitedWithoutShutdown,
};

// Gives a turn, or the error that ends the server (a failed shutdown wait).
// "shutdown" is answered after every request before it: the background's
// messages are handled from `outbound` until none is pending.
Result<Turn> handle_message(const protocol::Connection& connection, const Receiver<OutboundMessage>& outbound,
                            LspState& state, protocol::Message message);

// Runs `handler` for the request under the failure guard "on_request". A
// handler that fails is answered -32603 "internal error: {}" with the
// failure's text, and a pending entry it made is dropped, so that the client
// is answered once and a late response from the background is not sent.
void guarded_request(LspState& state, protocol::Request& request,
                     const std::function<void(LspState&, protocol::Request&)>& handler);

// The request handlers; every request is answered exactly once.
void on_request(LspState& state, protocol::Request& request);
// The notification handlers; a notification is never answered, one that is
// not served is dropped.
void on_notification(LspState& state, protocol::Notification& notification);
void on_outbound(LspState& state, OutboundMessage message);

// "workspace/diagnostic/refresh" for a client that pulls diagnostics and
// takes the request; nothing for any other.
void ask_client_to_pull(LspState& state);
// The state's documents ask the client to pull through `ask_client_to_pull`.
void connect_pull_refresh(LspState& state);

// One "window/logMessage" warning per text, in order.
void log_messages(const Sender<protocol::Message>& client, std::vector<std::string> texts);

}  // namespace quelm::server
