/*
 * Finds a path's parent from its text alone.
 */
#include "env/path_parent.hpp"

#include <string>

namespace quelm::env {

std::optional<std::filesystem::path> path_parent(const std::filesystem::path& path) {
  std::string text = path.native();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  std::filesystem::path trimmed(std::move(text));
  // Trimming spares the last character, so "///" arrives here as "/".
  if (!trimmed.has_relative_path()) return std::nullopt;
  return trimmed.parent_path();
}

}  // namespace quelm::env
