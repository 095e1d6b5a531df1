#pragma once
// The JSON of completion items: each item written once, with only the
// members it fills; its resolve data as {"module_path": [...], "name": ...}.

#include <optional>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "server/completion_item.hpp"

namespace quelm::server {

nlohmann::json completion_item_json(const CompletionItem& item);
// The items as a JSON array, in order; the items are moved from.
nlohmann::json completion_items_json(std::span<CompletionItem> items);

nlohmann::ordered_json resolve_data_json(const ResolveData& data);
// None when the value is not an object with a list of texts "module_path"
// and a text "name".
std::optional<ResolveData> resolve_data_from_json(const nlohmann::json& value);

}  // namespace quelm::server
