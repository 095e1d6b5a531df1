#pragma once
// The comparison of one gap's lines: a patience diff. The lines unique to both
// sides of a stretch anchor it; the stretches between anchors are compared the
// same way, each after taking off its equal ends; a stretch without unique
// lines gets a longest common subsequence.

#include <cstdint>
#include <span>
#include <vector>

#include "text/diff/common_subsequence.hpp"
#include "text/diff/unique_anchors.hpp"

namespace quelm::text::diff {

// Keeps its buffers between calls.
class Patience {
 public:
  explicit Patience(UniqueAnchors& anchors) : anchors_(anchors) {}

  // Sets the flags of the lines that stay (1) and of those that change (0);
  // the flags are as long as their sequences.
  void mark(std::span<const uint32_t> a, std::span<const uint32_t> b, std::span<uint8_t> a_kept,
            std::span<uint8_t> b_kept);

 private:
  struct Stretch {
    uint32_t old_begin;
    uint32_t old_end;
    uint32_t new_begin;
    uint32_t new_end;
  };

  UniqueAnchors& anchors_;
  CommonSubsequence subsequence_;
  // Stretches still to compare; a stack, since anchors nest without bound.
  std::vector<Stretch> pending_;
  std::vector<Match> found_;
};

}  // namespace quelm::text::diff
