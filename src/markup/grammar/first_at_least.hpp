#pragma once
// Over a list of numbers, the first entry from a given index on that is at
// least a threshold, in logarithmic time: a tree of maxima over the entries.
// The inline parser asks it for the first backtick run long enough to close
// a code span.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quelm::syntax::markup {

class FirstAtLeast {
 public:
  void assign(std::span<const uint32_t> values);
  // The smallest index i >= first with values[i] >= threshold; threshold > 0.
  std::optional<uint32_t> find(uint32_t first, uint32_t threshold) const;

 private:
  uint32_t leaves_ = 0;        // a power of two, at least the number of values
  std::vector<uint32_t> max_;  // max_[1] is the root; max_[leaves_ + i] is values[i]
};

}  // namespace quelm::syntax::markup
