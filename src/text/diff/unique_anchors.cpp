#include "text/diff/unique_anchors.hpp"

#include <algorithm>

namespace quelm::text::diff {

namespace {

constexpr uint32_t NONE = UINT32_MAX;

void count(std::span<const uint32_t> ids, std::vector<uint8_t>& counts) {
  for (uint32_t id : ids)
    if (counts[id] < 2) ++counts[id];
}

}  // namespace

UniqueAnchors::UniqueAnchors(uint32_t distinct_ids)
    : old_count_(distinct_ids), new_count_(distinct_ids), new_position_(distinct_ids) {}

void UniqueAnchors::find(std::span<const uint32_t> old_ids, std::span<const uint32_t> new_ids,
                         std::vector<Match>& anchors) {
  collect_candidates(old_ids, new_ids);
  longest_chain(anchors);
}

// Candidates come in old order, each with its twin's place in the new lines.
void UniqueAnchors::collect_candidates(std::span<const uint32_t> old_ids, std::span<const uint32_t> new_ids) {
  count(old_ids, old_count_);
  count(new_ids, new_count_);
  for (size_t i = 0; i < new_ids.size(); ++i) new_position_[new_ids[i]] = static_cast<uint32_t>(i);
  candidates_.clear();
  for (size_t i = 0; i < old_ids.size(); ++i) {
    uint32_t id = old_ids[i];
    if (old_count_[id] == 1 && new_count_[id] == 1)
      candidates_.push_back({static_cast<uint32_t>(i), new_position_[id]});
  }
  for (uint32_t id : old_ids) old_count_[id] = 0;
  for (uint32_t id : new_ids) new_count_[id] = 0;
}

// Piles are kept by their tops, whose new positions increase from pile to
// pile; a candidate goes on the first pile whose top lies after it in the new
// lines and points back at the top of the pile before.
void UniqueAnchors::longest_chain(std::vector<Match>& anchors) {
  pile_tops_.clear();
  back_.assign(candidates_.size(), NONE);
  for (uint32_t c = 0; c < candidates_.size(); ++c) {
    auto pile =
        std::lower_bound(pile_tops_.begin(), pile_tops_.end(), candidates_[c].new_index,
                         [&](uint32_t top, uint32_t position) { return candidates_[top].new_index < position; });
    if (pile != pile_tops_.begin()) back_[c] = *(pile - 1);
    if (pile == pile_tops_.end())
      pile_tops_.push_back(c);
    else
      *pile = c;
  }
  anchors.clear();
  if (pile_tops_.empty()) return;
  for (uint32_t c = pile_tops_.back(); c != NONE; c = back_[c]) anchors.push_back(candidates_[c]);
  std::reverse(anchors.begin(), anchors.end());
}

}  // namespace quelm::text::diff
