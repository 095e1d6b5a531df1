#include <nlohmann/json.hpp>

#include "common/utf8.hpp"
#include "linter/render.hpp"

namespace quelm::linter {
namespace {
using Json = nlohmann::ordered_json;

Json fix_json(const Fix& fix) {
  Json out = Json::object();
  out["description"] = fix.description;
  out["content"] = fix.content;
  out["start"] = fix.start;
  out["end"] = fix.end;
  out["applicability"] = fix.applicability == Applicability::Safe ? "safe" : "unsafe";
  return out;
}

Json diagnostic_json(const Diagnostic& diagnostic) {
  Json out = Json::object();
  out["rule"] = std::string(diagnostic.rule);
  out["severity"] = std::string(severity_word(diagnostic.severity));
  // A path that is not valid UTF-8 keeps its valid parts; the bad bytes
  // become U+FFFD rather than emptying the whole output.
  out["path"] = diagnostic.path ? Json(utf8::lossy(diagnostic.path->native())) : Json(nullptr);
  out["range"] = {{"start", diagnostic.range.start}, {"end", diagnostic.range.end}};
  Json message = Json::object();
  message["name"] = diagnostic.message.name;
  message["body"] = diagnostic.message.body;
  message["suggestion"] = diagnostic.message.suggestion ? Json(*diagnostic.message.suggestion) : Json(nullptr);
  out["message"] = std::move(message);
  Json fixes = Json::array();
  for (const Fix& fix : diagnostic.fixes) fixes.push_back(fix_json(fix));
  out["fixes"] = std::move(fixes);
  return out;
}

}  // namespace

std::string render_json(std::span<const Diagnostic> diagnostics) {
  Json array = Json::array();
  for (const Diagnostic& diagnostic : diagnostics) array.push_back(diagnostic_json(diagnostic));
  // Texts from files are valid UTF-8; replacing keeps a stray byte from
  // ever turning into an exception.
  return array.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quelm::linter
