#pragma once
// The answer to "textDocument/diagnostic": a full report of the items with
// their result id, or the unchanged report when the client's previous id
// equals it.
//
// The id is SipHash-1-3, keys zero, of the items' compact JSON text (members
// in the order range, severity, code, codeDescription, source, message,
// tags; absent members left out) preceded by that text's byte length as 8
// little-endian bytes, written as 16 lower-case hexadecimal digits. It
// depends on the diagnostics alone: the same list gives the same id in
// another file and in another run of the server.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "protocol/lsp_diagnostic.hpp"

namespace quelm::protocol {

// The compact text the id is computed from.
std::string diagnostics_id_text(std::span<const LspDiagnostic> diagnostics);
std::string diagnostics_result_id(std::span<const LspDiagnostic> diagnostics);

// {"kind": "unchanged", "resultId"} when `previous_result_id` equals the id
// of `diagnostics`, else {"kind": "full", "resultId", "items"}.
nlohmann::json diagnostic_report(std::span<const LspDiagnostic> diagnostics,
                                 const std::optional<std::string>& previous_result_id);

// {"kind": "full", "items": []}: no id, for a document not open as Julia.
nlohmann::json empty_diagnostic_report();

}  // namespace quelm::protocol
