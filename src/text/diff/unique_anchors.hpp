#pragma once
// The anchors of a patience diff: of the lines that occur exactly once in the
// old and once in the new sequence, the longest chain whose positions increase
// on both sides, found by patience sorting.
//
//   old A B C, new B A C: A, B and C are unique; the chain is B C (or A C),
//   and patience sorting keeps B C, since B, coming later in the old lines,
//   takes A's place on the first pile.

#include <cstdint>
#include <span>
#include <vector>

namespace quelm::text::diff {

struct Match {
  uint32_t old_index = 0;
  uint32_t new_index = 0;
};

// Keeps its tables between calls; ids must be below the count it was made for.
class UniqueAnchors {
 public:
  explicit UniqueAnchors(uint32_t distinct_ids);

  // Replaces `anchors` with the chain, ascending, as indices into the spans.
  void find(std::span<const uint32_t> old_ids, std::span<const uint32_t> new_ids, std::vector<Match>& anchors);

 private:
  void collect_candidates(std::span<const uint32_t> old_ids, std::span<const uint32_t> new_ids);
  void longest_chain(std::vector<Match>& anchors);

  // Occurrences per id, 2 standing for "more than once"; zero between calls.
  std::vector<uint8_t> old_count_;
  std::vector<uint8_t> new_count_;
  std::vector<uint32_t> new_position_;
  std::vector<Match> candidates_;
  std::vector<uint32_t> pile_tops_;
  std::vector<uint32_t> back_;
};

}  // namespace quelm::text::diff
