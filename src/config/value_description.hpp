#pragma once
// What a configuration reader says it found, in its invalid-type and
// invalid-value messages: `string "100"`, "integer `-1`", "floating point
// `100.0`", "boolean `true`", "sequence", "map", "null".

#include <string>
#include <string_view>

#include "config/config_value.hpp"
#include "toml/integer.hpp"

namespace quelm::config {

std::string describe(const ConfigValue& value);

// `string "..."`, with the text in its debug form; a byte that is not valid
// UTF-8 shows as U+FFFD.
std::string describe_string(std::string_view text);
// "integer `{}`"; beyond the 64-bit ranges "integer `{}` as i128", or
// "as u128" above the signed 128-bit range.
std::string describe_integer(const toml::Integer& value);
// "floating point `{}`", TOML style: full decimal notation with a fraction
// (100.0, 0.0001), inf, -inf and NaN.
std::string describe_toml_float(double value);
// "floating point `{}`", JSON style: the shortest text that reads back as the
// value, whole numbers with ".0" (92.0, 1.5, 1e16).
std::string describe_json_float(double value);

// The pieces, for tests and for other messages.
std::string full_decimal_float(double value);
std::string shortest_float(double value);

}  // namespace quelm::config
