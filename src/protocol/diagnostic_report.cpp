/*
 * Builds the JSON of diagnostics and the reports that carry it. One template writes a diagnostic
 * both for the client and for the text behind the result id, so a member added there changes both,
 * and with them the ids. A report computes the id first and builds the items only when the
 * client's id differs.
 */
#include "protocol/diagnostic_report.hpp"

#include "common/siphash.hpp"
#include "protocol/document_notifications.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Members are inserted in the order the id's text gives them, which an
// ordered JSON keeps and a plain one sorts.
template <class Json>
Json diagnostic_as(const LspDiagnostic& diagnostic) {
  auto position = [](const LspPosition& p) { return Json{{"line", p.line}, {"character", p.character}}; };
  Json out = Json::object();
  out["range"] = Json{{"start", position(diagnostic.range.start)}, {"end", position(diagnostic.range.end)}};
  out["severity"] = diagnostic.severity;
  if (diagnostic.code) out["code"] = *diagnostic.code;
  if (diagnostic.code_href) out["codeDescription"] = Json{{"href", *diagnostic.code_href}};
  out["source"] = DIAGNOSTIC_SOURCE;
  out["message"] = diagnostic.message;
  if (diagnostic.unnecessary) out["tags"] = Json::array({1});
  return out;
}

}  // namespace

json diagnostic_json(const LspDiagnostic& diagnostic) { return diagnostic_as<json>(diagnostic); }

std::string diagnostics_id_text(std::span<const LspDiagnostic> diagnostics) {
  ordered_json list = ordered_json::array();
  for (const LspDiagnostic& diagnostic : diagnostics) list.push_back(diagnostic_as<ordered_json>(diagnostic));
  // An indent of -1 gives the compact form. Invalid UTF-8 is replaced instead of making `dump`
  // throw, so any message text gets an id.
  return list.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string diagnostics_result_id(std::span<const LspDiagnostic> diagnostics) {
  return length_prefixed_siphash_hex(diagnostics_id_text(diagnostics));
}

json diagnostic_report(std::span<const LspDiagnostic> diagnostics,
                       const std::optional<std::string>& previous_result_id) {
  std::string id = diagnostics_result_id(diagnostics);
  // An absent previous id compares unequal to any text, so a first request gets the full report,
  // even for an empty list.
  if (previous_result_id == id) return {{"kind", "unchanged"}, {"resultId", std::move(id)}};
  json items = json::array();
  for (const LspDiagnostic& diagnostic : diagnostics) items.push_back(diagnostic_json(diagnostic));
  return {{"kind", "full"}, {"resultId", std::move(id)}, {"items", std::move(items)}};
}

json empty_diagnostic_report() { return {{"kind", "full"}, {"items", json::array()}}; }

}  // namespace quelm::protocol
