/*
 * Takes a connection from the initialize handshake into the main loop. The client's parameters are
 * first reduced to a session setup; the reply's capabilities are built from that setup, and the
 * same setup then goes to the main loop, so what was announced and what is served agree.
 */
#include "server/run_server.hpp"

#include <algorithm>

#include "protocol/server_capabilities.hpp"
#include "server/handshake.hpp"
#include "server/workspace_roots.hpp"

namespace quelm::server {

// The first known format decides and unknown ones are skipped: ["plaintext", "markdown"] gives
// true, ["markdown", "plaintext"] and an empty list give false.
bool prefers_plain_text(std::span<const std::string> formats) {
  for (const std::string& format : formats) {
    if (format == "markdown") return false;
    if (format == "plaintext") return true;
  }
  return false;
}

SessionSetup session_setup(const protocol::InitializeParams& params) {
  const protocol::ClientCapabilities& caps = params.capabilities;
  SessionSetup setup;
  // Any "utf-8" offered wins; the client's order of preference is not consulted.
  bool utf8 = std::ranges::find(caps.position_encodings, "utf-8") != caps.position_encodings.end();
  setup.encoding = utf8 ? text::PositionEncoding::Utf8 : text::PositionEncoding::Utf16;
  setup.roots = workspace_roots(params);
  // With no workspace root there is nothing to watch under, so the client's support alone is not
  // enough.
  setup.register_watched_files = caps.watched_files_dynamic_registration && !setup.roots.empty();
  setup.pull_diagnostics = caps.pull_diagnostics;
  setup.diagnostic_refresh = caps.diagnostic_refresh;
  setup.inlay_hint_refresh = caps.inlay_hint_refresh;
  setup.work_done_progress = caps.work_done_progress;
  setup.plain_text_hover = prefers_plain_text(caps.hover_content_format);
  setup.initialization_options = params.initialization_options;
  return setup;
}

Result<SessionEnd> run_server(const protocol::Connection& connection) {
  auto initialize = wait_for_initialize(connection);
  if (!initialize) return failure(initialize.error());
  // `request` points into `initialize`, which must stay alive until the reply is sent.
  auto* request = std::get_if<InitializeRequest>(&*initialize);
  if (request == nullptr) return SessionEnd::Unclean;  // "exit" came first
  SessionSetup setup = session_setup(request->params);
  nlohmann::json result = {{"capabilities", protocol::server_capabilities(setup.encoding, setup.pull_diagnostics)}};
  (void)connection.outgoing.send(protocol::success_response(request->id, std::move(result)));
  return main_loop(connection, std::move(setup));
}

}  // namespace quelm::server
