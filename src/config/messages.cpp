/*
 * Formats the error texts of the configuration readers. The two messages about unknown names pass
 * their candidates through name_list, while the others insert the caller's texts as given, without
 * adding backticks.
 */
#include "config/messages.hpp"

#include <fmt/format.h>

namespace quelm::config {

std::string name_list(std::span<const std::string_view> names) {
  switch (names.size()) {
    // An empty list still completes the sentence, as in "unknown field `x`, expected nothing".
    case 0: return "nothing";
    case 1: return fmt::format("`{}`", names[0]);
    case 2: return fmt::format("`{}` or `{}`", names[0], names[1]);
    default: break;
  }
  // Three or more names are joined by commas alone, with no "or" before the last: a, b and c give
  // "one of `a`, `b`, `c`".
  std::string out = "one of ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.append(", ");
    out.append(fmt::format("`{}`", names[i]));
  }
  return out;
}

std::string unknown_field_message(std::string_view key, std::span<const std::string_view> keys) {
  return fmt::format("unknown field `{}`, expected {}", key, name_list(keys));
}

std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> variants) {
  return fmt::format("unknown variant `{}`, expected {}", name, name_list(variants));
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string invalid_length_message(uint64_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string record_text(std::string_view record_name) { return fmt::format("struct {}", record_name); }

std::string positional_record_text(std::string_view record_name, size_t field_count) {
  // Only a count of 1 drops the "s", so 0 reads "0 elements".
  return fmt::format("struct {} with {} element{}", record_name, field_count, field_count == 1 ? "" : "s");
}

}  // namespace quelm::config
