#pragma once
// The five message templates of the configuration readers, the lists of
// names they hold, and the fixed texts that say what a reader expected.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quelm::config {

// Names in backticks, in declaration order: "`a`", "`a` or `b`",
// "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);

// "unknown field `{}`, expected {}"
std::string unknown_field_message(std::string_view key, std::span<const std::string_view> keys);
// "unknown variant `{}`, expected {}"
std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> variants);
// "invalid type: {}, expected {}"
std::string invalid_type_message(std::string_view found, std::string_view expected);
// "invalid value: {}, expected {}"
std::string invalid_value_message(std::string_view found, std::string_view expected);
// "invalid length {}, expected {}"
std::string invalid_length_message(uint64_t length, std::string_view expected);

// "struct RawFormat"
std::string record_text(std::string_view record_name);
// "struct RawFormat with 5 elements", "struct RawJulia with 1 element"
std::string positional_record_text(std::string_view record_name, size_t field_count);

inline constexpr std::string_view EXPECTED_U32 = "u32";
inline constexpr std::string_view EXPECTED_STRING = "a string";
inline constexpr std::string_view EXPECTED_SEQUENCE = "a sequence";
inline constexpr std::string_view EXPECTED_MAP = "a map";
inline constexpr std::string_view EXPECTED_PATH = "path string";
// JSON only.
inline constexpr std::string_view EXPECTED_FEWER_ELEMENTS = "fewer elements in array";
inline constexpr std::string_view EXPECTED_UNIT = "unit";
inline constexpr std::string_view EXPECTED_STRING_OR_MAP = "string or map";
inline constexpr std::string_view EXPECTED_SINGLE_KEY_MAP = "map with a single key";

}  // namespace quelm::config
