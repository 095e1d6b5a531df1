#pragma once
// A difference of two texts by lines, for failure messages.

#include <string>
#include <string_view>

namespace quelm::testing {

// Unchanged lines start with two blanks, lines only in `expected` with "- ",
// lines only in `actual` with "+ "; more than three unchanged lines away
// from a change shrink to "  ...". Lines that hide bytes are shown escaped,
// and a last line without its newline says so.
//
//   - VECT_EXPR@0..5
//   + MATRIX_EXPR@0..5
//       LBRACKET@0..1 "["
std::string line_diff(std::string_view expected, std::string_view actual);

}  // namespace quelm::testing
