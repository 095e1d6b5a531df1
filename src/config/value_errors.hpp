#pragma once
// Reader errors about one value. An error made here carries the value's byte
// range (TOML), so that its rendering points at the value; on the way out of
// a table the key in front of it joins its key path.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_value.hpp"

namespace quelm::config {

ReadError error_at(const ConfigValue& value, std::string message);

// "invalid type: {description of value}, expected {expected}"
std::unexpected<ReadError> invalid_type(const ConfigValue& value, std::string_view expected);
// "invalid value: {description of value}, expected {expected}"
std::unexpected<ReadError> invalid_value(const ConfigValue& value, std::string_view expected);
// "invalid length {length}, expected {expected}", at the array `value`.
std::unexpected<ReadError> invalid_length(const ConfigValue& value, uint64_t length, std::string_view expected);

// The error of reading the value under `key`: the key goes in front of the
// key path, and an error without a range takes `value_span`.
ReadError under_key(ReadError error, std::string_view key, std::optional<toml::Span> value_span);

}  // namespace quelm::config
