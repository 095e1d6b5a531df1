#include "protocol/text_edit.hpp"

namespace quelm::protocol {

using nlohmann::json;

json range_json(const LspRange& range) {
  return {{"start", {{"line", range.start.line}, {"character", range.start.character}}},
          {"end", {{"line", range.end.line}, {"character", range.end.character}}}};
}

json location_json(const LspLocation& location) {
  return {{"uri", location.uri}, {"range", range_json(location.range)}};
}

json text_edits_json(std::span<const TextEdit> edits) {
  json list = json::array();
  for (const TextEdit& edit : edits) list.push_back({{"range", range_json(edit.range)}, {"newText", edit.new_text}});
  return list;
}

}  // namespace quelm::protocol
