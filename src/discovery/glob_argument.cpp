/*
 * Textual helpers for glob arguments; none of them touches the file system.
 */
#include "discovery/glob_argument.hpp"

namespace quelm::discovery {

bool looks_like_glob(std::string_view text) { return text.find_first_of("*?[{") != std::string_view::npos; }

std::string_view glob_walk_root(std::string_view pattern) {
  size_t glob_char = pattern.find_first_of("*?[{");
  if (glob_char == std::string_view::npos) return pattern;
  size_t component_start = pattern.rfind('/', glob_char);
  if (component_start == std::string_view::npos) return ".";
  std::string_view root = pattern.substr(0, component_start);
  while (root.ends_with('/')) root.remove_suffix(1);
  if (root.empty()) return "/";  // the components before the glob were the root alone
  return root;
}

std::string_view without_leading_dot(std::string_view path) {
  // Handles repeated dots and slashes, so ".//././a.jl" becomes "a.jl", while "../a.jl" and a bare
  // "." stay unchanged.
  while (path.starts_with("./")) {
    path.remove_prefix(2);
    while (path.starts_with('/')) path.remove_prefix(1);
  }
  return path;
}

}  // namespace quelm::discovery
