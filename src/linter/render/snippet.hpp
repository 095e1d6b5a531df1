#pragma once
// The annotated source snippet of one diagnostic in the pretty lint output:
//
//   warning: unused-binding
//    --> src/a.jl:2:5
//     |
//   1 | function f()
//   2 |     x = 1
//     |     ^ `x` is assigned but never used
//   3 | end
//     |
//
// A range over several lines is marked at the left, from its first character
// to its last; when it covers many lines the middle ones fold into "...".
// Tabs show as four spaces; every other character takes one column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quelm::linter {

enum class SnippetLevel : uint8_t { Error, Warning, Info, Help };

struct SnippetReport {
  SnippetLevel level = SnippetLevel::Warning;
  std::string_view title;
  std::string_view source;  // whole lines, with their line endings
  size_t first_line_number = 1;
  std::string_view origin;
  // The annotated byte range within `source`, half-open; an empty range marks
  // the position.
  size_t start = 0;
  size_t end = 0;
  std::string_view label;
  bool fold = true;
};

// The report, ending in a newline; `styled` adds terminal colours.
std::string render_snippet(const SnippetReport& report, bool styled);

}  // namespace quelm::linter
