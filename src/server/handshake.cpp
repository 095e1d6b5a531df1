/*
 * Reads the connection directly while the main loop is not handling messages. Both waits loop over
 * incoming messages and answer unwanted requests with an error through answer_error, so the client
 * is not left waiting. wait_for_initialize has no time limit, while wait_for_exit has one.
 */
#include "server/handshake.hpp"

#include "log/log.hpp"
#include "protocol/error_codes.hpp"

namespace quelm::server {
namespace {

constexpr std::string_view LOG_TARGET = "quelm::lsp::server";

bool is_notification(const protocol::Message& message, std::string_view method) {
  const auto* notification = std::get_if<protocol::Notification>(&message);
  return notification != nullptr && notification->method == method;
}

void answer_error(const protocol::Connection& connection, const protocol::Request& request, int32_t code,
                  std::string text) {
  (void)connection.outgoing.send(protocol::error_response(request.id, code, std::move(text)));
}

}  // namespace

Result<std::variant<InitializeRequest, ExitBeforeInitialize>> wait_for_initialize(
    const protocol::Connection& connection) {
  while (std::optional<protocol::Message> message = connection.incoming.recv()) {
    // Checked before the cast to a request, because the null test below would skip "exit" like any
    // other notification.
    if (is_notification(*message, "exit")) return ExitBeforeInitialize{};
    auto* request = std::get_if<protocol::Request>(&*message);
    if (request == nullptr) continue;
    if (request->method != "initialize") {
      answer_error(connection, *request, protocol::SERVER_NOT_INITIALIZED, "server not initialized");
      continue;
    }
    Result<protocol::InitializeParams> params = protocol::decode_initialize_params(request->params);
    if (!params) {
      log::warn(LOG_TARGET, "invalid initialize params: {}", params.error());
      answer_error(connection, *request, protocol::INVALID_PARAMS, "invalid initialize params");
      // The loop goes on after bad parameters, so the client can send initialize again on the same
      // connection.
      continue;
    }
    return InitializeRequest{std::move(request->id), std::move(*params)};
  }
  return failure("disconnected channel");
}

Result<void> wait_for_exit(const protocol::Connection& connection, std::chrono::milliseconds limit) {
  // Fixed before the loop, so further messages do not extend the wait: with a limit of 30 seconds,
  // a request at 10 leaves 20.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    TryRecv<protocol::Message> got = connection.incoming.recv_until(deadline);
    if (got.status == TryRecvStatus::Closed) return failure("channel disconnected waiting for exit notification");
    // Past the Closed and Empty checks a value is present, which the dereferences below rely on.
    if (got.status == TryRecvStatus::Empty) return failure("timed out waiting for exit notification");
    if (is_notification(*got.value, "exit")) return {};
    if (const auto* request = std::get_if<protocol::Request>(&*got.value)) {
      answer_error(connection, *request, protocol::INVALID_REQUEST, "server is shutting down");
    }
  }
}

}  // namespace quelm::server
