#pragma once
// The line diff: which lines of an old text become which lines of a new one.
//
// A line ends after "\n", after "\r\n" or after a lone "\r", and keeps its
// terminator; text after the last terminator is a last line without one. The
// lines of a text, joined, give the text back, and lines compare byte for
// byte, so "a\r\n", "a\n" and "a" are three different lines.
//
// The operations cover both line lists in order, from line 0 to the end on
// each side; none is empty, and no two of one kind follow each other. Lines
// that occur once on each side anchor the comparison (a patience diff), and a
// stretch between anchors with more than 10^6 old × new line pairs is not
// compared line by line: it becomes one replacement.
//
// Pure function of the two texts: any number of diffs may run at once.

#include <cstdint>
#include <string_view>
#include <vector>

namespace quelm::text {

enum class DiffOpKind : uint8_t { Equal = 0, Delete = 1, Insert = 2, Replace = 3 };

// One operation: old lines [old_index, old_index + old_length) become new
// lines [new_index, new_index + new_length). An `Equal` has one length on both
// sides; a `Delete` has new_length 0 and its new_index is where the lines were;
// an `Insert` has old_length 0 and its old_index is the line it comes before.
struct DiffOp {
  DiffOpKind kind = DiffOpKind::Equal;
  uint32_t old_index = 0;
  uint32_t old_length = 0;
  uint32_t new_index = 0;
  uint32_t new_length = 0;

  friend bool operator==(const DiffOp&, const DiffOp&) = default;
};

// The lines borrow the two texts, which the caller keeps alive.
struct LineDiff {
  std::vector<std::string_view> old_lines;
  std::vector<std::string_view> new_lines;
  std::vector<DiffOp> ops;
};

LineDiff line_diff(std::string_view old_text, std::string_view new_text);

}  // namespace quelm::text
