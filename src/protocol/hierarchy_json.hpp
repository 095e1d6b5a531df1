#pragma once
// Call and type hierarchy answers as the client receives them: items, and
// the calls that group call sites by caller or by callee.

#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/lsp_position.hpp"
#include "protocol/request_params.hpp"

namespace quelm::protocol {

// {"name", "kind", "tags"?, "detail"?, "uri", "range", "selectionRange", "data"?}.
nlohmann::json hierarchy_item_json(const HierarchyItem& item);
nlohmann::json hierarchy_items_json(std::span<const HierarchyItem> items);
// [{"from": item, "fromRanges": [...]}].
nlohmann::json incoming_calls_json(std::span<const HierarchyCall> calls);
// [{"to": item, "fromRanges": [...]}].
nlohmann::json outgoing_calls_json(std::span<const HierarchyCall> calls);

}  // namespace quelm::protocol
