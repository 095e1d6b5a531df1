#pragma once
// The equal lines at the two ends of two line lists, which every level of the
// diff takes off before it compares what is between.

#include <cstdint>
#include <span>

namespace quelm::text::diff {

struct CommonEnds {
  uint32_t prefix = 0;
  uint32_t suffix = 0;
};

// Narrows a and b to what lies between their common prefix and their common
// suffix; the suffix is counted after the prefix, so the two never overlap.
// Elements are line texts (compared by length first) or line ids.
template <class T>
CommonEnds trim_common_ends(std::span<const T>& a, std::span<const T>& b) {
  CommonEnds ends;
  size_t limit = a.size() < b.size() ? a.size() : b.size();
  while (ends.prefix < limit && a[ends.prefix] == b[ends.prefix]) ++ends.prefix;
  limit -= ends.prefix;
  while (ends.suffix < limit && a[a.size() - 1 - ends.suffix] == b[b.size() - 1 - ends.suffix]) ++ends.suffix;
  a = a.subspan(ends.prefix, a.size() - ends.prefix - ends.suffix);
  b = b.subspan(ends.prefix, b.size() - ends.prefix - ends.suffix);
  return ends;
}

}  // namespace quelm::text::diff
