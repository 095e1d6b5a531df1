#pragma once
// The diff text that `format --check` prints for a file that would change:
// every line of the file, in the order of the line diff's operations, after
// a one-character mark: " " unchanged, "-" old, "+" new (a replacement shows
// all its old lines, then all its new ones). Lines keep their own endings, and
// a line that does not end in "\n" gets one, so the text ends with a line
// break. No headers, no line numbers, no hunks.
//
//   old "a\nb\nc"  new "a\nB\nc"   ->   " a\n-b\n+B\n c\n"

#include <string>
#include <string_view>

namespace quelm::cli {

std::string render_full_diff(std::string_view old_text, std::string_view new_text);

}  // namespace quelm::cli
