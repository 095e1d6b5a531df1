#include "protocol/hierarchy_json.hpp"

#include "protocol/text_edit.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

json calls_json(std::span<const HierarchyCall> calls, const char* item_member) {
  json list = json::array();
  for (const HierarchyCall& call : calls) {
    json ranges = json::array();
    for (const LspRange& range : call.from_ranges) ranges.push_back(range_json(range));
    list.push_back({{item_member, hierarchy_item_json(call.item)}, {"fromRanges", std::move(ranges)}});
  }
  return list;
}

}  // namespace

json hierarchy_item_json(const HierarchyItem& item) {
  json out = {{"name", item.name}, {"kind", item.kind}, {"uri", item.uri}, {"range", range_json(item.range)},
              {"selectionRange", range_json(item.selection_range)}};
  if (item.tags) out["tags"] = *item.tags;
  if (item.detail) out["detail"] = *item.detail;
  if (item.data) out["data"] = *item.data;
  return out;
}

json hierarchy_items_json(std::span<const HierarchyItem> items) {
  json list = json::array();
  for (const HierarchyItem& item : items) list.push_back(hierarchy_item_json(item));
  return list;
}

json incoming_calls_json(std::span<const HierarchyCall> calls) { return calls_json(calls, "from"); }
json outgoing_calls_json(std::span<const HierarchyCall> calls) { return calls_json(calls, "to"); }

}  // namespace quelm::protocol
