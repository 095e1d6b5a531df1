#pragma once
// The configuration reading rules: everything a record reader needs, for the
// two sources of a record, a parsed TOML document (`quelm.toml`) and a JSON
// value (the language client's settings).
//
// - record_reader.hpp: tables walked in byte order of keys, unknown keys
//   refused, absent keys filled, the positional form.
// - value_readers.hpp: u32, text, lists of texts and paths, tables keyed by
//   text, enumeration values.
// - messages.hpp: the five message templates, lists of names, expected texts.
// - value_description.hpp: what a message says was found.
// - value_errors.hpp: errors about one value, key paths.
//
// A read returns the record or exactly one error: the first failure in the
// order of the walk; nothing after it is read. A TOML error carries the byte
// range of the key or value at fault and the key path, and is rendered with
// toml::render_error; a JSON error is its message alone. The readers do no
// file access and no logging, hold no state, and run on any thread.

#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "common/result.hpp"
#include "config/config_value.hpp"
#include "config/messages.hpp"
#include "config/record_reader.hpp"
#include "config/value_description.hpp"
#include "config/value_errors.hpp"
#include "config/value_readers.hpp"
#include "toml/document.hpp"

namespace quelm::config {

// Reads a whole TOML document with `reader` (for instance the top-level
// record of `quelm.toml`).
template <class T>
ReadResult<T> read_toml_document(const toml::Document& document, ReadResult<T> (*reader)(const ConfigValue&)) {
  return reader(ConfigValue::of_toml(document, document.root()));
}

// Reads a JSON value with `reader`; the error is the message alone, without
// range or key path.
template <class T>
Result<T> read_json_value(const nlohmann::json& value, ReadResult<T> (*reader)(const ConfigValue&)) {
  ReadResult<T> read = reader(ConfigValue::of_json(value));
  if (!read) return failure(std::move(read.error().message));
  return std::move(*read);
}

}  // namespace quelm::config
