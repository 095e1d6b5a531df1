#pragma once
// A code action as the client receives it: a titled edit of one document,
// with the diagnostics it resolves.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/lsp_diagnostic.hpp"
#include "protocol/text_edit.hpp"

namespace quelm::protocol {

struct CodeAction {
  std::string title;
  // "quickfix", "refactor.rewrite", ...
  std::string kind;
  // Written only when there are some.
  std::vector<LspDiagnostic> diagnostics;
  // The edit: "changes" maps this URI to these edits.
  std::string uri;
  std::vector<TextEdit> edits;
  // Written only when set.
  std::optional<bool> is_preferred;

  friend bool operator==(const CodeAction&, const CodeAction&) = default;
};

// {"title", "kind", "diagnostics", "edit": {"changes": {uri: edits}},
// "isPreferred"}; nothing else.
nlohmann::json code_action_json(const CodeAction& action);
nlohmann::json code_actions_json(std::span<const CodeAction> actions);

}  // namespace quelm::protocol
