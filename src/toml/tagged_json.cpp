/*
 * Writes a document as tagged JSON by walking it depth first from the root and appending to a
 * single output string. Tables and arrays recurse; a scalar is first turned into plain text, then
 * quoted and wrapped with its type name. The document a = 1 gives
 * {"a":{"type":"integer","value":"1"}}.
 */
#include "toml/tagged_json.hpp"

#include <charconv>
#include <cmath>

#include "common/escape.hpp"

namespace quelm::toml {

namespace {

// NaN is tested first and loses its sign. Without a precision, to_chars writes the shortest text
// that reads back as the same double, at most 24 characters, so the buffer is ample.
std::string float_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Unifies the separators TOML allows: 1979-05-27 07:32:00z becomes 1979-05-27T07:32:00Z.
std::string datetime_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == 't' || c == ' ') c = 'T';
    if (c == 'z') c = 'Z';
  }
  return out;
}

// Tables and arrays never get here, since append_value returns before asking for their name.
const char* type_name(ValueKind kind) {
  switch (kind) {
    case ValueKind::String: return "string";
    case ValueKind::Integer: return "integer";
    case ValueKind::Float: return "float";
    case ValueKind::Boolean: return "bool";
    case ValueKind::OffsetDateTime: return "datetime";
    case ValueKind::LocalDateTime: return "datetime-local";
    case ValueKind::LocalDate: return "date-local";
    case ValueKind::LocalTime: return "time-local";
    default: return "";
  }
}

// Recursion is bounded by the document's nesting limit.
void append_value(std::string& out, const Document& doc, ValueId id) {
  ValueKind kind = doc.kind(id);
  if (kind == ValueKind::Table) {
    out.push_back('{');
    bool first = true;
    for (const Entry& entry : doc.entries(id)) {
      if (!first) out.push_back(',');
      first = false;
      append_quoted_string(out, entry.key, StringSyntax::Json);
      out.push_back(':');
      append_value(out, doc, entry.value);
    }
    out.push_back('}');
    return;
  }
  if (kind == ValueKind::Array) {
    out.push_back('[');
    bool first = true;
    for (ValueId item : doc.items(id)) {
      if (!first) out.push_back(',');
      first = false;
      append_value(out, doc, item);
    }
    out.push_back(']');
    return;
  }
  std::string value;
  switch (kind) {
    case ValueKind::String: value = doc.string(id); break;
    case ValueKind::Integer: value = doc.integer(id).to_decimal(); break;
    case ValueKind::Float: value = float_text(doc.floating(id)); break;
    case ValueKind::Boolean: value = doc.boolean(id) ? "true" : "false"; break;
    // The date-time kinds share this branch; type_name tells them apart below.
    default: value = datetime_text(doc.datetime_text(id)); break;
  }
  out.append("{\"type\":\"");
  out.append(type_name(kind));
  out.append("\",\"value\":");
  append_quoted_string(out, value, StringSyntax::Json);
  out.push_back('}');
}

}  // namespace

std::string to_tagged_json(const Document& document) {
  std::string out;
  append_value(out, document, document.root());
  return out;
}

}  // namespace quelm::toml
