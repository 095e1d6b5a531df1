#pragma once
// A longest common subsequence of two id sequences, at a cost bounded by the
// product of their lengths.
//
// Myers' greedy walk costs about (m + n) × D for D differing lines: little for
// the near-equal texts a formatter produces, but 10^12 steps for one line
// against 10^6 other lines. So the walk stops once it has done as much work as
// a table of all m × n suffix pairs would, and the table finishes the job.

#include <cstdint>
#include <span>
#include <vector>

namespace quelm::text::diff {

// Keeps its buffers between calls.
class CommonSubsequence {
 public:
  // Sets to 1 the flags of the elements the subsequence keeps; the flags are
  // as long as their sequences and 0 on entry.
  void mark(std::span<const uint32_t> a, std::span<const uint32_t> b, std::span<uint8_t> a_kept,
            std::span<uint8_t> b_kept);

 private:
  bool mark_by_walk(std::span<const uint32_t> a, std::span<const uint32_t> b, std::span<uint8_t> a_kept,
                    std::span<uint8_t> b_kept);
  void mark_by_table(std::span<const uint32_t> a, std::span<const uint32_t> b, std::span<uint8_t> a_kept,
                     std::span<uint8_t> b_kept);

  // The walk's furthest x per diagonal, round after round.
  std::vector<int32_t> reach_;
  std::vector<size_t> round_start_;
  std::vector<uint16_t> table_;
};

}  // namespace quelm::text::diff
