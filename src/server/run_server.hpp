#pragma once
// The server over an open connection: the initialize handshake, then the
// main loop. The caller owns the connection's transport and ends it after.

#include <span>
#include <string>

#include "common/result.hpp"
#include "protocol/connection.hpp"
#include "protocol/initialize_params.hpp"
#include "server/main_loop.hpp"

namespace quelm::server {

// Whether a client's hover content formats, most wanted first, put plain
// text before Markdown; a client that names neither gets Markdown.
bool prefers_plain_text(std::span<const std::string> formats);

// What the handshake decides from the initialize parameters.
SessionSetup session_setup(const protocol::InitializeParams& params);

// An error is one displayable message ("disconnected channel", "timed out
// waiting for exit notification", ...).
Result<SessionEnd> run_server(const protocol::Connection& connection);

}  // namespace quelm::server
