#pragma once
// Lines interned into small integers, so the rest of the diff compares and
// counts integers and hashes each line once.
//
// Only the shorter side's lines go into the table; the longer side's lines
// are looked up in it, and those the shorter side lacks all share one id.
// That keeps the table small when one side is short (one line against 10^6),
// and it is safe because the diff never compares two lines that are both
// missing from the other side: each comparison it makes has a line of each
// side, or a line already matched as equal, in it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quelm::text::diff {

struct LineIds {
  std::vector<uint32_t> old_ids;
  std::vector<uint32_t> new_ids;
  // Ids run from 0 to distinct - 1.
  uint32_t distinct = 0;
};

LineIds intern_lines(std::span<const std::string_view> old_lines, std::span<const std::string_view> new_lines);

}  // namespace quelm::text::diff
