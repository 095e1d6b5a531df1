/*
 * Resolves both ends of a range to offsets within the code, then moves them by the code's start,
 * giving up if either sum leaves 32 bits.
 */
#include "text/doc_code_range.hpp"

#include <algorithm>
#include <limits>

#include "common/invariant.hpp"

namespace quelm::text {

namespace {

constexpr size_t U32_MAX = std::numeric_limits<uint32_t>::max();

uint32_t saturated(size_t value) { return static_cast<uint32_t>(std::min(value, U32_MAX)); }

std::optional<uint32_t> shifted(size_t offset, uint32_t by) {
  // Subtracting from the limit cannot wrap. With `by` 11, offset 4294967284 is the last that fits.
  if (offset > U32_MAX - by) return std::nullopt;
  return static_cast<uint32_t>(offset + by);
}

}  // namespace

std::optional<std::pair<uint32_t, uint32_t>> code_range_to_doc_range(const LineIndex& code, LineRange range,
                                                                     uint32_t code_start, PositionEncoding encoding) {
  size_t start = position_to_offset(code, saturated(range.start.line), saturated(range.start.character), encoding);
  size_t end = position_to_offset(code, saturated(range.end.line), saturated(range.end.character), encoding);
  // Compares offsets, not positions, so an empty range passes.
  require(start <= end, "a code range starts before it ends");
  std::optional<uint32_t> doc_start = shifted(start, code_start);
  std::optional<uint32_t> doc_end = shifted(end, code_start);
  if (!doc_start || !doc_end) return std::nullopt;
  return std::pair{*doc_start, *doc_end};
}

}  // namespace quelm::text
