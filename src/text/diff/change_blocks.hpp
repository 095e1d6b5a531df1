#pragma once
// The changes of a compared gap as blocks between equal runs, slid so that
// neighbouring blocks join.
//
// A block may move one line up when the line above it equals its last line
// on each side that has lines, and one line down likewise; the equal lines
// around it stay equal. Below, the deleted "x" slides down past the equal "x"
// onto the inserted "y", and the two become one replacement:
//
//   -x         x
//    x   ->   -x
//   +y        +y

#include <cstdint>
#include <span>
#include <vector>

namespace quelm::text::diff {

// Old lines [old_begin, old_begin + old_length) become new lines
// [new_begin, new_begin + new_length); at least one length is not 0.
struct ChangeBlock {
  uint32_t old_begin = 0;
  uint32_t old_length = 0;
  uint32_t new_begin = 0;
  uint32_t new_length = 0;
};

// The blocks of the lines not kept, in order, none touching the next. The
// two sides keep the same number of lines.
void collect_blocks(std::span<const uint8_t> a_kept, std::span<const uint8_t> b_kept, std::vector<ChangeBlock>& blocks);

// Slides each block up and then down as far as the lines allow, joining it
// with a neighbour it reaches; a block that reaches none ends as low as it can.
void join_blocks(std::span<const uint32_t> a, std::span<const uint32_t> b, std::vector<ChangeBlock>& blocks);

}  // namespace quelm::text::diff
