#pragma once
// An edit of a document's text as the client applies it, and its JSON.

#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/lsp_diagnostic.hpp"

namespace quelm::protocol {

struct TextEdit {
  LspRange range;
  std::string new_text;

  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

nlohmann::json range_json(const LspRange& range);
// {"uri", "range"}.
nlohmann::json location_json(const LspLocation& location);
// The edits as a JSON array, in order.
nlohmann::json text_edits_json(std::span<const TextEdit> edits);

}  // namespace quelm::protocol
