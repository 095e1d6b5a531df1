/*
 * Reads single members of a JSON object as typed optional values. Each reader looks the member up,
 * treats absent and null alike, and tests its type before converting, so the conversion cannot
 * throw for a wrong type. Objects and arrays come back as pointers into the caller's value, which
 * must outlive them; scalars and URIs are returned as copies.
 */
#include "protocol/json_read.hpp"

namespace quelm::protocol {
namespace {

using nlohmann::json;

// The value under `key`, nullptr when absent or null.
const json* present_field(const json& object, std::string_view key) {
  // find on a JSON value that is not an object gives end(), so such a value reads as having no
  // members at all.
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

// The check runs only on a present value. A successful result may therefore still hold nullptr,
// and callers have to test both the result and the pointer.
template <class Check>
Result<const json*> typed_field(const json& object, std::string_view key, std::string_view expected, Check check) {
  const json* value = present_field(object, key);
  if (value != nullptr && !check(*value)) return failure(wrong_type(key, expected, *value));
  return value;
}

}  // namespace

std::string wrong_type(std::string_view key, std::string_view expected, const json& value) {
  return fmt::format("{}: expected {}, got {}", key, expected, value.type_name());
}

Result<const json*> object_field(const json& object, std::string_view key) {
  return typed_field(object, key, "an object", [](const json& v) { return v.is_object(); });
}

Result<const json*> array_field(const json& object, std::string_view key) {
  return typed_field(object, key, "an array", [](const json& v) { return v.is_array(); });
}

Result<std::optional<std::string>> string_field(const json& object, std::string_view key) {
  Result<const json*> value = typed_field(object, key, "a string", [](const json& v) { return v.is_string(); });
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return std::optional<std::string>();
  return std::optional<std::string>((*value)->get<std::string>());
}

Result<std::optional<bool>> bool_field(const json& object, std::string_view key) {
  Result<const json*> value = typed_field(object, key, "a boolean", [](const json& v) { return v.is_boolean(); });
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return std::optional<bool>();
  return std::optional<bool>((*value)->get<bool>());
}

Result<std::optional<int64_t>> integer_field(const json& object, std::string_view key) {
  Result<const json*> value = typed_field(object, key, "an integer", [](const json& v) {
    // The library counts unsigned numbers as integers too, and a value above INT64_MAX would wrap
    // to a negative one in the conversion. So 9223372036854775807 passes and 9223372036854775808
    // is an error, as is 1.0, which is stored as a floating-point number.
    return v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX);
  });
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr) return std::optional<int64_t>();
  return std::optional<int64_t>((*value)->get<int64_t>());
}

Result<std::optional<text::Uri>> uri_field(const json& object, std::string_view key) {
  Result<std::optional<std::string>> value = string_field(object, key);
  if (!value) return std::unexpected(value.error());
  if (!*value) return std::optional<text::Uri>();
  Result<text::Uri> uri = text::parse_uri(**value);
  // The parser's text does not have to know the member, so the key is put in front of it.
  if (!uri) return failure("{}: {}", key, uri.error());
  return std::optional<text::Uri>(std::move(*uri));
}

}  // namespace quelm::protocol
