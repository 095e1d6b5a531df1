/*
 * Turns code actions into JSON, filing an action's edits under its one document URI and leaving
 * out the members that have nothing to carry.
 */
#include "protocol/code_action.hpp"

#include "protocol/document_notifications.hpp"

namespace quelm::protocol {

using nlohmann::json;

json code_action_json(const CodeAction& action) {
  json out = {{"title", action.title}, {"kind", action.kind}};
  if (!action.diagnostics.empty()) {
    json diagnostics = json::array();
    for (const LspDiagnostic& diagnostic : action.diagnostics) diagnostics.push_back(diagnostic_json(diagnostic));
    out["diagnostics"] = std::move(diagnostics);
  }
  json changes = json::object();
  changes[action.uri] = text_edits_json(action.edits);
  out["edit"] = {{"changes", std::move(changes)}};
  // The test is for presence, not truth, so a preference set to false is still written.
  if (action.is_preferred) out["isPreferred"] = *action.is_preferred;
  return out;
}

json code_actions_json(std::span<const CodeAction> actions) {
  json list = json::array();
  for (const CodeAction& action : actions) list.push_back(code_action_json(action));
  return list;
}

}  // namespace quelm::protocol
