#pragma once
// The parameters of the document notifications as far as the server reads
// them, their decoders, and the "textDocument/publishDiagnostics" it sends.
// Members the server does not use ("languageId", "rangeLength", a save's
// "text", a file event's "type") are not read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "protocol/lsp_diagnostic.hpp"
#include "protocol/message.hpp"
#include "text/content_changes.hpp"
#include "text/uri.hpp"

namespace quelm::protocol {

struct DidOpenParams {
  text::Uri uri;
  int32_t version = 0;
  std::string text;
};

struct DidChangeParams {
  text::Uri uri;
  int32_t version = 0;
  std::vector<text::ContentChange> changes;
};

Result<DidOpenParams> decode_did_open(const nlohmann::json& params);
Result<DidChangeParams> decode_did_change(const nlohmann::json& params);
// "textDocument"."uri": of didClose and didSave, and what the server still
// reads of a didChange that does not decode.
Result<text::Uri> decode_document_uri(const nlohmann::json& params);
// The "uri" of each of "changes", in order.
Result<std::vector<text::Uri>> decode_watched_files(const nlohmann::json& params);
// "settings", any value; null when absent.
Result<nlohmann::json> decode_configuration_settings(const nlohmann::json& params);

nlohmann::json diagnostic_json(const LspDiagnostic& diagnostic);
// "version" is written only when given.
Notification publish_diagnostics(const std::string& uri, std::span<const LspDiagnostic> diagnostics,
                                 std::optional<int32_t> version);

}  // namespace quelm::protocol
