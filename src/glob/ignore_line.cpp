/*
 * Splits an ignore line into glob and flags by narrowing a view, so the result must not outlive
 * the line's text.
 */
#include "glob/ignore_line.hpp"

namespace quelm::glob {
namespace {

std::string_view trim_trailing_spaces(std::string_view line) {
  size_t end = 0;  // just past the last character that stays
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') continue;
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    end = i + 1;
  }
  return line.substr(0, end);
}

}  // namespace

std::optional<IgnoreLine> parse_ignore_line(std::string_view line) {
  if (line.starts_with('#')) return std::nullopt;
  line = trim_trailing_spaces(line);
  IgnoreLine result{line, false, false, false};
  if (result.glob.starts_with('!')) {
    result.negated = true;
    result.glob.remove_prefix(1);
  }
  if (result.glob.ends_with('/')) {
    result.directory_only = true;
    result.glob.remove_suffix(1);
  }
  // Tested between the two cuts: "/a" is anchored, "a/" is not.
  result.anchored = result.glob.find('/') != std::string_view::npos;
  if (result.glob.starts_with('/')) result.glob.remove_prefix(1);
  if (result.glob.empty()) return std::nullopt;
  return result;
}

}  // namespace quelm::glob
