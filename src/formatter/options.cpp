/*
 * Finds a line ending by exact name; the name table must follow the enumerators' order.
 */
#include "formatter/options.hpp"

namespace quelm::format {

std::optional<LineEnding> line_ending_from_name(std::string_view name) {
  for (size_t i = 0; i < LINE_ENDING_NAMES.size(); ++i)
    if (LINE_ENDING_NAMES[i] == name) return static_cast<LineEnding>(i);
  return std::nullopt;
}

}  // namespace quelm::format
