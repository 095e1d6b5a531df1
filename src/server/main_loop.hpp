#pragma once
// The server's main thread after the handshake: it starts the background
// (the read pool and the analysis thread), then serves the client's messages
// and the background's outbound messages until the end.

#include <filesystem>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "protocol/connection.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// What the handshake decided for the whole connection.
struct SessionSetup {
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  std::vector<std::filesystem::path> roots;
  bool register_watched_files = false;
  bool pull_diagnostics = false;
  bool diagnostic_refresh = false;
  bool inlay_hint_refresh = false;
  bool work_done_progress = false;
  // The client reads hover texts as plain text, not Markdown.
  bool plain_text_hover = false;
  std::optional<nlohmann::json> initialization_options;
};

// How a session ended without an error.
enum class SessionEnd : uint8_t {
  // "shutdown", then "exit": the only clean end.
  Clean,
  // "exit" without "shutdown", or the input closed first.
  Unclean,
};

// An error is one displayable message; the background was left behind.
Result<SessionEnd> main_loop(const protocol::Connection& connection, SessionSetup setup);

}  // namespace quelm::server
