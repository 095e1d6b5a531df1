#pragma once
// The parameters of the initialize request, as far as the server reads them,
// and their decoder. Fields the server does not use ("processId",
// "clientInfo", "locale", "rootPath", "trace") are still checked for their
// types; "rootPath" never gives a root.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "text/uri.hpp"

namespace quelm::protocol {

// What the server reads of the client's "capabilities". Each flag is set only
// when its value is present and true.
struct ClientCapabilities {
  // "general" / "positionEncodings", in the client's order.
  std::vector<std::string> position_encodings;
  // "textDocument" / "hover" / "contentFormat", in the client's order of
  // preference.
  std::vector<std::string> hover_content_format;
  // "workspace" / "didChangeWatchedFiles" / "dynamicRegistration".
  bool watched_files_dynamic_registration = false;
  // "textDocument" / "diagnostic" is present, as any object.
  bool pull_diagnostics = false;
  // "workspace" / "diagnostics" / "refreshSupport".
  bool diagnostic_refresh = false;
  // "workspace" / "inlayHint" / "refreshSupport".
  bool inlay_hint_refresh = false;
  // "window" / "workDoneProgress".
  bool work_done_progress = false;
};

struct WorkspaceFolder {
  text::Uri uri;
  std::string name;
};

struct InitializeParams {
  std::optional<text::Uri> root_uri;
  // None when absent or null; an empty list is kept as empty.
  std::optional<std::vector<WorkspaceFolder>> workspace_folders;
  ClientCapabilities capabilities;
  // None when absent or null.
  std::optional<nlohmann::json> initialization_options;
};

// The parameters must be an object; a field of the wrong type or a URI that
// does not parse fails with a text naming the field.
Result<InitializeParams> decode_initialize_params(const nlohmann::json& params);

}  // namespace quelm::protocol
