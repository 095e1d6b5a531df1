#include "markup/grammar/first_at_least.hpp"

#include <algorithm>

namespace quelm::syntax::markup {

void FirstAtLeast::assign(std::span<const uint32_t> values) {
  leaves_ = 1;
  while (leaves_ < values.size()) leaves_ *= 2;
  max_.assign(2 * size_t{leaves_}, 0);
  std::copy(values.begin(), values.end(), max_.begin() + leaves_);
  for (uint32_t i = leaves_ - 1; i > 0; --i) max_[i] = std::max(max_[2 * i], max_[2 * i + 1]);
}

std::optional<uint32_t> FirstAtLeast::find(uint32_t first, uint32_t threshold) const {
  if (first >= leaves_) return std::nullopt;
  // Up and right until a subtree holds a large enough entry, then down to
  // its leftmost such leaf. Padding leaves are 0, below every threshold.
  uint32_t i = first + leaves_;
  while (max_[i] < threshold) {
    while (i & 1) i >>= 1;
    if (i == 0) return std::nullopt;
    ++i;
  }
  while (i < leaves_) {
    i *= 2;
    if (max_[i] < threshold) ++i;
  }
  return i - leaves_;
}

}  // namespace quelm::syntax::markup
