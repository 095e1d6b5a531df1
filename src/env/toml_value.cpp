/*
 * Copies a value out of a parsed TOML document, recursing through arrays and tables, so that the
 * result no longer needs the document or its source text.
 */
#include "env/toml_value.hpp"

namespace quelm::env {

TomlValue copy_toml_value(const toml::Document& document, toml::ValueId id) {
  TomlValue value;
  value.kind = document.kind(id);
  value.span = document.span(id);
  switch (value.kind) {
    case toml::ValueKind::String: value.text = document.string(id); break;
    case toml::ValueKind::Integer: value.integer = document.integer(id); break;
    case toml::ValueKind::Float: value.floating = document.floating(id); break;
    case toml::ValueKind::Boolean: value.boolean = document.boolean(id); break;
    case toml::ValueKind::Array:
      value.items.reserve(document.items(id).size());
      // Items keep the document's order, and so do table entries below: nothing is sorted here.
      for (toml::ValueId item : document.items(id)) value.items.push_back(copy_toml_value(document, item));
      break;
    case toml::ValueKind::Table:
      value.entries.reserve(document.entries(id).size());
      for (const toml::Entry& entry : document.entries(id))
        value.entries.push_back({std::string(entry.key), entry.key_span, copy_toml_value(document, entry.value)});
      break;
    // Every kind not named above is taken for a date-time, so a new kind needs its own case.
    default: value.text = document.datetime_text(id); break;
  }
  return value;
}

}  // namespace quelm::env
