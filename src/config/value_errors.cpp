/*
 * Builds the errors that readers return about a value, and adds context as they travel outwards.
 * An error starts with the value's range and an empty key path; under_key then adds one key for
 * each table it leaves.
 */
#include "config/value_errors.hpp"

#include "config/messages.hpp"
#include "config/value_description.hpp"

namespace quelm::config {

ReadError error_at(const ConfigValue& value, std::string message) {
  return ReadError{std::move(message), value.span(), {}};
}

std::unexpected<ReadError> invalid_type(const ConfigValue& value, std::string_view expected) {
  return std::unexpected(error_at(value, invalid_type_message(describe(value), expected)));
}

std::unexpected<ReadError> invalid_value(const ConfigValue& value, std::string_view expected) {
  return std::unexpected(error_at(value, invalid_value_message(describe(value), expected)));
}

std::unexpected<ReadError> invalid_length(const ConfigValue& value, uint64_t length, std::string_view expected) {
  return std::unexpected(error_at(value, invalid_length_message(length, expected)));
}

ReadError under_key(ReadError error, std::string_view key, std::optional<toml::Span> value_span) {
  // Inserting at the front keeps the outermost key first, since inner tables are left before outer
  // ones.
  error.key_path.insert(error.key_path.begin(), std::string(key));
  // A range set deeper down is kept, because it points more closely at the fault than the whole
  // value does.
  if (!error.span) error.span = value_span;
  return error;
}

}  // namespace quelm::config
