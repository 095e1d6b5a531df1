#pragma once
// TOML values that own their texts, for records that outlive the file they
// were read from (a project's `[sources]` entries), and a TOML file kept
// together with its parsed document.

#include <memory>
#include <string>
#include <vector>

#include "toml/document.hpp"
#include "toml/integer.hpp"
#include "toml/span.hpp"

namespace quelm::env {

struct TomlEntry;

// One value as the document holds it, copied out: the scalar of its kind
// (strings and date-times as `text`, the latter as written), or its items or
// entries. Spans are those of the file it came from.
struct TomlValue {
  toml::ValueKind kind = toml::ValueKind::Table;
  toml::Span span;
  std::string text;
  toml::Integer integer;
  double floating = 0;
  bool boolean = false;
  std::vector<TomlValue> items;
  // Sorted by key in byte order.
  std::vector<TomlEntry> entries;
};

struct TomlEntry {
  std::string key;
  toml::Span key_span;
  TomlValue value;
};

// The value `id` of `document` with everything below it. Documents are at
// most toml::MAX_NESTING_DEPTH deep, so the copy's recursion is bounded.
TomlValue copy_toml_value(const toml::Document& document, toml::ValueId id);

// A parsed file: the document borrows `source`, which sits on the heap so
// that moving the file leaves the document's views valid.
struct TomlFile {
  std::unique_ptr<const std::string> source;
  toml::Document document;
};

}  // namespace quelm::env
