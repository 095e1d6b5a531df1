/*
 * Writes completion items as JSON for the client and reads back the resolve data such an item
 * carries. Both public writers go through item_json, which consumes its item, so member names and
 * the omission of unset members are settled in one place. resolve_data_from_json accepts the shape
 * that resolve_data_json writes.
 */
#include "server/completion_json.hpp"

#include <nlohmann/json.hpp>

namespace quelm::server {
namespace {

using nlohmann::json;

json position_json(const protocol::LspPosition& position) {
  return {{"line", position.line}, {"character", position.character}};
}

json markdown_content(std::string value) { return {{"kind", "markdown"}, {"value", std::move(value)}}; }

json item_json(CompletionItem&& item) {
  json out = json::object();
  out["label"] = std::move(item.label);
  out["kind"] = static_cast<int>(item.kind);
  if (item.detail) out["detail"] = std::move(*item.detail);
  if (item.documentation) out["documentation"] = markdown_content(std::move(*item.documentation));
  if (item.filter_text) out["filterText"] = std::move(*item.filter_text);
  if (item.text_edit) {
    const protocol::LspRange& range = item.text_edit->range;
    out["textEdit"] = {{"range", {{"start", position_json(range.start)}, {"end", position_json(range.end)}}},
                       {"newText", std::move(item.text_edit->new_text)}};
  }
  if (item.data) out["data"] = json(resolve_data_json(*item.data));
  return out;
}

}  // namespace

// Works on a copy, because item_json moves the texts out and the caller's item is const.
json completion_item_json(const CompletionItem& item) { return item_json(CompletionItem(item)); }

json completion_items_json(std::span<CompletionItem> items) {
  json out = json::array();
  // get_ref throws on a type mismatch, so out has to be created as an array first.
  out.get_ref<json::array_t&>().reserve(items.size());
  for (CompletionItem& item : items) out.push_back(item_json(std::move(item)));
  return out;
}

nlohmann::ordered_json resolve_data_json(const ResolveData& data) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["module_path"] = data.module_path;
  out["name"] = data.name;
  return out;
}

// An empty "module_path" list is accepted and other members are ignored, but a single segment that
// is not a text rejects the whole value.
std::optional<ResolveData> resolve_data_from_json(const json& value) {
  if (!value.is_object()) return std::nullopt;
  auto path = value.find("module_path");
  auto name = value.find("name");
  if (path == value.end() || !path->is_array() || name == value.end() || !name->is_string()) return std::nullopt;
  ResolveData data;
  for (const json& segment : *path) {
    if (!segment.is_string()) return std::nullopt;
    data.module_path.push_back(segment.get<std::string>());
  }
  data.name = name->get<std::string>();
  return data;
}

}  // namespace quelm::server
