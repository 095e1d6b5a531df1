#pragma once
// One value handed to a configuration reader, from either source: a value of
// a parsed TOML document (with byte ranges) or a JSON value sent by a
// language client (without). The readers are written once against this view;
// the few places where the two sources differ ask `from_json()`.
//
// A TOML date-time shows itself as a table of one entry, keyed by
// toml::DATETIME_MARKER_KEY, whose value is the date-time's text. Tables and
// JSON objects are walked in ascending byte order of their keys.
//
// A view borrows the document or JSON value it looks at.

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "common/result.hpp"
#include "toml/document.hpp"
#include "toml/error.hpp"

namespace quelm::config {

// A failed read: the message, and for TOML the byte range and key path.
using ReadError = toml::Error;
template <class T>
using ReadResult = Expected<T, ReadError>;
using ReadStatus = Expected<void, ReadError>;

enum class ValueKind : uint8_t { Null, Boolean, Integer, Float, String, Array, Table };

class ConfigValue;
struct ConfigEntry;

// A borrowed callable `ReadStatus(const ConfigEntry&)`; walking stops at the
// first failure it returns.
class EntryVisitor {
 public:
  template <class F>
  EntryVisitor(F& f)  // NOLINT: implicit by design, like a function reference
      : object_(&f), call_([](void* o, const ConfigEntry& e) { return (*static_cast<F*>(o))(e); }) {}
  ReadStatus operator()(const ConfigEntry& entry) const { return call_(object_, entry); }

 private:
  void* object_;
  ReadStatus (*call_)(void*, const ConfigEntry&);
};

class ConfigValue {
 public:
  static ConfigValue of_toml(const toml::Document& document, toml::ValueId id);
  static ConfigValue of_json(const nlohmann::json& value);

  bool from_json() const { return source_ == Source::Json; }
  ValueKind kind() const;
  bool is_datetime() const;
  // The value's byte range: TOML only.
  std::optional<toml::Span> span() const;

  // Scalars; each requires a value of its kind.
  bool boolean() const;
  toml::Integer integer() const;
  double floating() const;
  std::string_view string() const;

  // Arrays: number of elements; tables: number of entries.
  uint32_t size() const;
  ConfigValue element(uint32_t index) const;
  // Calls `visit` for each entry of a table in byte order of the keys.
  ReadStatus for_each_entry(EntryVisitor visit) const;

 private:
  enum class Source : uint8_t { Toml, Json, DateTimeText };

  ConfigValue(Source source, const void* value, toml::ValueId id) : source_(source), value_(value), id_(id) {}

  const toml::Document& document() const { return *static_cast<const toml::Document*>(value_); }
  const nlohmann::json& json() const { return *static_cast<const nlohmann::json*>(value_); }
  ValueKind json_kind() const;
  uint32_t json_size() const;
  ConfigValue json_element(uint32_t index) const;
  ReadStatus json_entries(EntryVisitor visit) const;
  bool json_boolean() const;
  toml::Integer json_integer() const;
  double json_floating() const;
  std::string_view json_string() const;

  Source source_;
  // The document (Toml, DateTimeText) or the JSON value (Json).
  const void* value_;
  // The TOML value; for DateTimeText, the date-time whose text this is.
  toml::ValueId id_;
};

struct ConfigEntry {
  std::string_view key;
  // TOML only.
  std::optional<toml::Span> key_span;
  ConfigValue value;
};

}  // namespace quelm::config
