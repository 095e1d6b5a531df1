// The JSON half of ConfigValue, kept apart so that only this file needs the
// JSON library's full header.

#include <nlohmann/json.hpp>

#include "common/invariant.hpp"
#include "config/config_value.hpp"

namespace quelm::config {

ValueKind ConfigValue::json_kind() const {
  switch (json().type()) {
    case nlohmann::json::value_t::boolean: return ValueKind::Boolean;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return ValueKind::Integer;
    case nlohmann::json::value_t::number_float: return ValueKind::Float;
    case nlohmann::json::value_t::string: return ValueKind::String;
    case nlohmann::json::value_t::array: return ValueKind::Array;
    case nlohmann::json::value_t::object: return ValueKind::Table;
    default: return ValueKind::Null;  // null; binary and discarded never come from JSON text
  }
}

uint32_t ConfigValue::json_size() const {
  require(json().is_array() || json().is_object(), "size of a scalar JSON value");
  return static_cast<uint32_t>(json().size());
}

ConfigValue ConfigValue::json_element(uint32_t index) const {
  require(json().is_array() && index < json().size(), "JSON array element out of range");
  return of_json(json()[index]);
}

ReadStatus ConfigValue::json_entries(EntryVisitor visit) const {
  require(json().is_object(), "entries of a JSON value that is not an object");
  // Objects keep their keys in a std::map: ascending byte order.
  for (auto it = json().begin(); it != json().end(); ++it) {
    ReadStatus status = visit(ConfigEntry{it.key(), std::nullopt, of_json(it.value())});
    if (!status) return status;
  }
  return {};
}

bool ConfigValue::json_boolean() const { return json().get<bool>(); }

toml::Integer ConfigValue::json_integer() const {
  if (json().is_number_unsigned()) return toml::Integer::from_u64(json().get<uint64_t>());
  return toml::Integer::from_i64(json().get<int64_t>());
}

double ConfigValue::json_floating() const { return json().get<double>(); }

std::string_view ConfigValue::json_string() const { return json().get_ref<const std::string&>(); }

}  // namespace quelm::config
