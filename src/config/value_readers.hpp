#pragma once
// Readers of the value types of the configuration records. Each takes one
// value and returns the read value or one error that points at the value.
//
//   unsigned 32-bit number  an integer from 0 to 4294967295; "u32"
//   text                    a string; "a string"
//   list of texts           an array of strings; "a sequence", elements "a string"
//   list of paths           an array of strings; "a sequence", elements "path string"
//   table keyed by text     a table whose values one reader reads; "a map"
//   enumeration value       a name, or a one-entry table whose value is empty
//                           (TOML) or null (JSON), see read_variant_index

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_value.hpp"
#include "config/messages.hpp"
#include "config/value_errors.hpp"

namespace quelm::config {

// An integer from 0 to 4294967295. Any other integer, however wide, is out
// of range: "invalid value: integer `{}`, expected u32"; any other value is
// of the wrong type.
ReadResult<uint32_t> read_u32(const ConfigValue& value);
ReadResult<std::string> read_string(const ConfigValue& value);
// The lint selections and the exclude lists.
ReadResult<std::vector<std::string>> deserialize_string_list(const ConfigValue& value);
// The script entry points: each element kept as written.
ReadResult<std::vector<std::filesystem::path>> read_path_list(const ConfigValue& value);

// The index of the variant that an enumeration value names, among `names`
// in declaration order.
//
// TOML: a string naming the variant, or a table of exactly one entry whose
// key names it and whose value is an empty table or an empty array; other
// forms are refused with the reader's own messages. JSON: a string, or an
// object of one key whose value is null; an object of another size is
// refused with invalid value "map" / "map with a single key", a non-null
// value with invalid type / "unit", any other value with invalid type /
// "string or map". An unknown name, in any form, gives the unknown-variant
// message.
ReadResult<uint32_t> read_variant_index(const ConfigValue& value, std::span<const std::string_view> names);

// An enumeration whose values are numbered 0, 1, ... in the order of `names`.
template <class Enum, size_t N>
ReadResult<Enum> read_enum(const ConfigValue& value, const std::array<std::string_view, N>& names) {
  ReadResult<uint32_t> index = read_variant_index(value, names);
  if (!index) return std::unexpected(std::move(index.error()));
  return static_cast<Enum>(*index);
}

// A table keyed by text, each value read by `ReadValue`; the keys of the
// table enter the key path of a failure.
template <class T, ReadResult<T> (*ReadValue)(const ConfigValue&)>
ReadResult<std::map<std::string, T>> read_string_map(const ConfigValue& value) {
  if (value.kind() != ValueKind::Table) return invalid_type(value, EXPECTED_MAP);
  std::map<std::string, T> out;
  auto visit = [&out](const ConfigEntry& entry) -> ReadStatus {
    ReadResult<T> item = ReadValue(entry.value);
    if (!item) return std::unexpected(under_key(std::move(item.error()), entry.key, entry.value.span()));
    out.emplace(std::string(entry.key), std::move(*item));
    return {};
  };
  ReadStatus status = value.for_each_entry(visit);
  if (!status) return std::unexpected(std::move(status.error()));
  return out;
}

}  // namespace quelm::config
