#include "protocol/text_edit.hpp"

namespace quelm::protocol {

using nlohmann::json;

namespace {

// Built member by member: a nested initializer list first makes arrays and
// checks each for pairs, which showed in answers with many ranges.
json lsp_position_json(const LspPosition& position) {
  json out(json::value_t::object);
  out.emplace("line", position.line);
  out.emplace("character", position.character);
  return out;
}

}  // namespace

json range_json(const LspRange& range) {
  json out(json::value_t::object);
  out.emplace("start", lsp_position_json(range.start));
  out.emplace("end", lsp_position_json(range.end));
  return out;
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
