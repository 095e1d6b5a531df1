#pragma once
// The JSON of text edits, ranges and locations.

#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/edits.hpp"

namespace quelm::protocol {

nlohmann::json range_json(const LspRange& range);
// {"uri", "range"}.
nlohmann::json location_json(const LspLocation& location);
// The edits as a JSON array, in order.
nlohmann::json text_edits_json(std::span<const TextEdit> edits);

}  // namespace quelm::protocol
