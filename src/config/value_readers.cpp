/*
 * Reads single values and lists: numbers, texts, paths and names from a fixed set. Each reader
 * checks the kind first and returns an error instead of converting between kinds. Names are
 * resolved to an index by one shared lookup, but the table form of a name has its own rules for
 * TOML and for JSON, so read_variant_index splits on the source.
 */
#include "config/value_readers.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "config/value_description.hpp"

namespace quelm::config {

namespace {

// A list of texts whose elements must all be strings.
template <class Element>
ReadResult<std::vector<Element>> read_text_list(const ConfigValue& value, std::string_view element_expected) {
  if (value.kind() != ValueKind::Array) return invalid_type(value, EXPECTED_SEQUENCE);
  std::vector<Element> out;
  uint32_t count = value.size();
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    ConfigValue element = value.element(i);
    // The first element that is not a string ends the read, and the error is about that element,
    // not the list. Elements already collected are dropped.
    if (element.kind() != ValueKind::String) return invalid_type(element, element_expected);
    out.emplace_back(std::string(element.string()));
  }
  return out;
}

// The match is exact, including case, and the result is the position in `names`: "info" in
// SEVERITY_NAMES gives 2.
std::optional<uint32_t> variant_of(std::string_view name, std::span<const std::string_view> names) {
  auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<uint32_t>(found - names.begin());
}

// The variant named by `name`, found in `at` (the string, or the key).
ReadResult<uint32_t> named_variant(std::string_view name, std::span<const std::string_view> names,
                                   std::optional<toml::Span> at) {
  if (auto index = variant_of(name, names)) return *index;
  return std::unexpected(ReadError{unknown_variant_message(name, names), at, {}});
}

bool is_empty_container(const ConfigValue& value) {
  // A date-time also has the kind of a table, so it is ruled out before the size is looked at.
  if (value.is_datetime()) return false;
  ValueKind kind = value.kind();
  return (kind == ValueKind::Table || kind == ValueKind::Array) && value.size() == 0;
}

// The only entry of a table of one entry.
ConfigEntry single_entry(const ConfigValue& table) {
  // The table must have exactly one entry, which both callers check through size() first. With
  // none, the optional would be empty when it is dereferenced below.
  std::optional<ConfigEntry> only;
  auto visit = [&only](const ConfigEntry& entry) -> ReadStatus {
    only = entry;
    return {};
  };
  (void)table.for_each_entry(visit);
  return *only;
}

// Accepts a name as a string or as the only key of a table with nothing under it. For severities,
// both "hint" and { hint = {} } give 3.
ReadResult<uint32_t> toml_variant(const ConfigValue& value, std::span<const std::string_view> names) {
  if (value.kind() == ValueKind::String) return named_variant(value.string(), names, value.span());
  if (value.kind() != ValueKind::Table)
    return std::unexpected(error_at(
        value, fmt::format("expected a variant name or a table with exactly one key, found {}", describe(value))));
  uint32_t count = value.size();
  if (count != 1)
    return std::unexpected(
        error_at(value, count == 0 ? std::string("expected a table with exactly one key, found an empty table")
                                   : fmt::format("expected a table with exactly one key, found {} keys", count)));
  ConfigEntry entry = single_entry(value);
  // The name is checked before what stands under it, so an unknown name is the error reported even
  // when its value is wrong too. The range is that of the key, not of the table.
  ReadResult<uint32_t> index = named_variant(entry.key, names, entry.key_span);
  if (!index) return index;
  if (!is_empty_container(entry.value))
    return std::unexpected(
        error_at(entry.value, fmt::format("expected an empty table or an empty array under `{}`, found {}", entry.key,
                                          describe(entry.value))));
  return index;
}

// The JSON table form wants null under the name: {"hint": null} is accepted and {"hint": {}} is
// refused, the reverse of the TOML rule.
ReadResult<uint32_t> json_variant(const ConfigValue& value, std::span<const std::string_view> names) {
  if (value.kind() == ValueKind::String) return named_variant(value.string(), names, std::nullopt);
  if (value.kind() != ValueKind::Table) return invalid_type(value, EXPECTED_STRING_OR_MAP);
  // An empty object and one with several keys get the same message here, unlike in toml_variant.
  if (value.size() != 1) return invalid_value(value, EXPECTED_SINGLE_KEY_MAP);
  ConfigEntry entry = single_entry(value);
  ReadResult<uint32_t> index = named_variant(entry.key, names, std::nullopt);
  if (!index) return index;
  if (entry.value.kind() != ValueKind::Null) return invalid_type(entry.value, EXPECTED_UNIT);
  return index;
}

}  // namespace

ReadResult<uint32_t> read_u32(const ConfigValue& value) {
  // A float is refused even when it is whole: 92.0 is an invalid type, not 92.
  if (value.kind() != ValueKind::Integer) return invalid_type(value, EXPECTED_U32);
  toml::Integer number = value.integer();
  toml::IntegerWidth width = number.width();
  bool wide = width == toml::IntegerWidth::I128 || width == toml::IntegerWidth::U128;
  // A whole number of any size is of the right type, only out of range:
  // "line-width = 99999999999999999999" says so as "-1" and 2^40 do, not
  // which wider type would hold it.
  if (wide || number.negative || number.magnitude > std::numeric_limits<uint32_t>::max())
    return std::unexpected(
        error_at(value, invalid_value_message(fmt::format("integer `{}`", number.to_decimal()), EXPECTED_U32)));
  // The sign is held apart from the magnitude, so the cast is exact only because negative numbers
  // and those above 4294967295 have been refused above.
  return static_cast<uint32_t>(number.magnitude);
}

ReadResult<std::string> read_string(const ConfigValue& value) {
  if (value.kind() != ValueKind::String) return invalid_type(value, EXPECTED_STRING);
  return std::string(value.string());
}

ReadResult<std::vector<std::string>> deserialize_string_list(const ConfigValue& value) {
  return read_text_list<std::string>(value, EXPECTED_STRING);
}

ReadResult<std::vector<std::filesystem::path>> read_path_list(const ConfigValue& value) {
  return read_text_list<std::filesystem::path>(value, EXPECTED_PATH);
}

// The index means something only together with `names`, so a caller that turns it into an
// enumeration value needs the names in the order of the values.
ReadResult<uint32_t> read_variant_index(const ConfigValue& value, std::span<const std::string_view> names) {
  return value.from_json() ? json_variant(value, names) : toml_variant(value, names);
}

}  // namespace quelm::config
