/*
 * Turns hierarchy items and calls into JSON values for the client. Incoming and outgoing calls
 * share one helper and differ only in the member name that holds the item, and that helper writes
 * its items through the same function as the plain item list, so an item looks the same in each
 * answer.
 */
#include "protocol/hierarchy_json.hpp"

#include "protocol/text_edit.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

json calls_json(std::span<const HierarchyCall> calls, const char* item_member) {
  json list = json::array();
  // The JSON value has no reserve of its own, so the underlying array is reached by reference.
  list.get_ref<json::array_t&>().reserve(calls.size());
  for (const HierarchyCall& call : calls) {
    json ranges = json::array();
    ranges.get_ref<json::array_t&>().reserve(call.from_ranges.size());
    for (const LspRange& range : call.from_ranges) ranges.push_back(range_json(range));
    json entry(json::value_t::object);
    entry.emplace(item_member, hierarchy_item_json(call.item));
    entry.emplace("fromRanges", std::move(ranges));
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

json hierarchy_item_json(const HierarchyItem& item) {
  json out(json::value_t::object);
  out.emplace("name", item.name);
  out.emplace("kind", item.kind);
  out.emplace("uri", item.uri);
  out.emplace("range", range_json(item.range));
  out.emplace("selectionRange", range_json(item.selection_range));
  // These three members are left out when unset, not written as null; an engaged but empty tag
  // list is still written as [].
  if (item.tags) out["tags"] = *item.tags;
  if (item.detail) out["detail"] = *item.detail;
  if (item.data) out["data"] = item.data->value;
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
