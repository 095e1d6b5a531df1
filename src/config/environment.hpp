#pragma once
// Environment variables as configuration discovery reads them.

#include <optional>
#include <string>

#include "common/system.hpp"

namespace quelm::config {

// The variable's value; none when it is unset or set to the empty text.
inline std::optional<std::string> non_empty_env(const char* name) {
  const char* value = env_value(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace quelm::config
