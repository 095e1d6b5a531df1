#pragma once
// The two waits of a connection outside the main loop: for the initialize
// request at the start, and for "exit" after "shutdown".

#include <chrono>
#include <variant>

#include "common/result.hpp"
#include "protocol/connection.hpp"
#include "protocol/initialize_params.hpp"

namespace quelm::server {

inline constexpr std::chrono::seconds EXIT_WAIT{30};

struct InitializeRequest {
  protocol::RequestId id;
  protocol::InitializeParams params;
};

// "exit" came before initialize.
struct ExitBeforeInitialize {};

// Waits for an initialize request whose parameters decode. Other requests
// are answered -32002 "server not initialized", initialize requests whose
// parameters do not decode -32602 "invalid initialize params";
// notifications and responses are dropped. The input closing first is the
// error "disconnected channel".
Result<std::variant<InitializeRequest, ExitBeforeInitialize>> wait_for_initialize(
    const protocol::Connection& connection);

// After the answer to "shutdown", waits at most `limit` for "exit". Requests
// are answered -32600 "server is shutting down", everything else dropped.
// Errors: "timed out waiting for exit notification", "channel disconnected
// waiting for exit notification".
Result<void> wait_for_exit(const protocol::Connection& connection, std::chrono::milliseconds limit);

}  // namespace quelm::server
