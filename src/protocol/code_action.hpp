#pragma once
// The JSON of code actions.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/edits.hpp"
#include "protocol/lsp_position.hpp"
#include "protocol/text_edit.hpp"

namespace quelm::protocol {

// {"title", "kind", "diagnostics", "edit": {"changes": {uri: edits}},
// "isPreferred"}; nothing else.
nlohmann::json code_action_json(const CodeAction& action);
nlohmann::json code_actions_json(std::span<const CodeAction> actions);

}  // namespace quelm::protocol
