/*
 * Gives the configuration readers one interface over TOML and JSON values. A view is a source tag,
 * an untyped pointer and a TOML id, and the tag decides which type the pointer may be cast to, so
 * it is checked before the pointer is used. JSON is passed on to the json_ methods; TOML is
 * answered here from the document. A date-time takes two steps: it is walked as a table with one
 * entry, and that entry's value is a view of the same id, tagged DateTimeText, which reads as a
 * string.
 */
#include "config/config_value.hpp"

#include "common/invariant.hpp"

namespace quelm::config {

ConfigValue ConfigValue::of_toml(const toml::Document& document, toml::ValueId id) {
  return ConfigValue(Source::Toml, &document, id);
}

// The id is a filler, since JSON views are answered from the pointer alone.
ConfigValue ConfigValue::of_json(const nlohmann::json& value) { return ConfigValue(Source::Json, &value, 0); }

// False for a DateTimeText view, although its id names a date-time: that view has to pass for a
// plain string.
bool ConfigValue::is_datetime() const { return source_ == Source::Toml && toml::is_datetime(document().kind(id_)); }

ValueKind ConfigValue::kind() const {
  switch (source_) {
    case Source::Json: return json_kind();
    case Source::DateTimeText: return ValueKind::String;
    case Source::Toml: break;
  }
  switch (document().kind(id_)) {
    case toml::ValueKind::String: return ValueKind::String;
    case toml::ValueKind::Integer: return ValueKind::Integer;
    case toml::ValueKind::Float: return ValueKind::Float;
    case toml::ValueKind::Boolean: return ValueKind::Boolean;
    case toml::ValueKind::Array: return ValueKind::Array;
    default: return ValueKind::Table;  // tables and date-times
  }
}

std::optional<toml::Span> ConfigValue::span() const {
  if (source_ == Source::Json) return std::nullopt;
  // A DateTimeText view keeps the id of its date-time, so an error about the text points at the
  // date-time in the file.
  return document().span(id_);
}

bool ConfigValue::boolean() const {
  if (source_ == Source::Json) return json_boolean();
  // kind() reports String for a date-time text, so a reader that checks the kind first does not
  // get here.
  require(source_ == Source::Toml, "a date-time text is not a boolean");
  return document().boolean(id_);
}

toml::Integer ConfigValue::integer() const {
  if (source_ == Source::Json) return json_integer();
  require(source_ == Source::Toml, "a date-time text is not an integer");
  return document().integer(id_);
}

double ConfigValue::floating() const {
  if (source_ == Source::Json) return json_floating();
  require(source_ == Source::Toml, "a date-time text is not a float");
  return document().floating(id_);
}

std::string_view ConfigValue::string() const {
  switch (source_) {
    case Source::Json: return json_string();
    case Source::DateTimeText: return document().datetime_text(id_);
    case Source::Toml: break;
  }
  return document().string(id_);
}

uint32_t ConfigValue::size() const {
  if (source_ == Source::Json) return json_size();
  require(source_ == Source::Toml, "a date-time text has no size");
  const toml::Document& doc = document();
  toml::ValueKind k = doc.kind(id_);
  if (k == toml::ValueKind::Array) return static_cast<uint32_t>(doc.items(id_).size());
  if (k == toml::ValueKind::Table) return static_cast<uint32_t>(doc.entries(id_).size());
  require(toml::is_datetime(k), "size of a scalar TOML value");
  // Must agree with for_each_entry, which visits a date-time exactly once.
  return 1;
}

ConfigValue ConfigValue::element(uint32_t index) const {
  if (source_ == Source::Json) return json_element(index);
  require(source_ == Source::Toml, "a date-time text has no elements");
  std::span<const toml::ValueId> items = document().items(id_);
  require(index < items.size(), "array element out of range");
  // The element points at the same document, not at this view, so it may outlive the view but not
  // the document.
  return ConfigValue(Source::Toml, value_, items[index]);
}

ReadStatus ConfigValue::for_each_entry(EntryVisitor visit) const {
  if (source_ == Source::Json) return json_entries(visit);
  require(source_ == Source::Toml, "a date-time text has no entries");
  const toml::Document& doc = document();
  // Date-times are handled before entries() is asked for, as they are tables only in this view.
  // The marker key is made up here, so the date-time's own range stands in for the key's.
  if (toml::is_datetime(doc.kind(id_)))
    return visit(ConfigEntry{toml::DATETIME_MARKER_KEY, doc.span(id_), ConfigValue(Source::DateTimeText, value_, id_)});
  for (const toml::Entry& entry : doc.entries(id_)) {
    ReadStatus status = visit(ConfigEntry{entry.key, entry.key_span, ConfigValue(Source::Toml, value_, entry.value)});
    if (!status) return status;
  }
  return {};
}

}  // namespace quelm::config
