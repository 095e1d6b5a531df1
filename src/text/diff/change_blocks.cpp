#include "text/diff/change_blocks.hpp"

#include "common/invariant.hpp"

namespace quelm::text::diff {

namespace {

uint32_t old_end(const ChangeBlock& block) { return block.old_begin + block.old_length; }
uint32_t new_end(const ChangeBlock& block) { return block.new_begin + block.new_length; }

// The caller has checked that an equal line lies above (below) the block.
bool can_slide_up(std::span<const uint32_t> a, std::span<const uint32_t> b, const ChangeBlock& block) {
  return (block.old_length == 0 || a[block.old_begin - 1] == a[old_end(block) - 1]) &&
         (block.new_length == 0 || b[block.new_begin - 1] == b[new_end(block) - 1]);
}

bool can_slide_down(std::span<const uint32_t> a, std::span<const uint32_t> b, const ChangeBlock& block) {
  return (block.old_length == 0 || a[block.old_begin] == a[old_end(block)]) &&
         (block.new_length == 0 || b[block.new_begin] == b[new_end(block)]);
}

ChangeBlock join(const ChangeBlock& first, const ChangeBlock& second) {
  return {first.old_begin, old_end(second) - first.old_begin, first.new_begin, new_end(second) - first.new_begin};
}

}  // namespace

void collect_blocks(std::span<const uint8_t> a_kept, std::span<const uint8_t> b_kept,
                    std::vector<ChangeBlock>& blocks) {
  blocks.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < a_kept.size() || j < b_kept.size()) {
    if (i < a_kept.size() && j < b_kept.size() && a_kept[i] && b_kept[j]) {
      ++i;
      ++j;
      continue;
    }
    size_t old_begin = i;
    size_t new_begin = j;
    while (i < a_kept.size() && !a_kept[i]) ++i;
    while (j < b_kept.size() && !b_kept[j]) ++j;
    require(i > old_begin || j > new_begin, "change blocks: the sides keep different numbers of lines");
    blocks.push_back({static_cast<uint32_t>(old_begin), static_cast<uint32_t>(i - old_begin),
                      static_cast<uint32_t>(new_begin), static_cast<uint32_t>(j - new_begin)});
  }
}

// Blocks [0, done) are placed; the block in hand may still join the last of
// them or the next one waiting. The equal run between two blocks is as long
// on both sides, so the old side alone tells whether one is left.
void join_blocks(std::span<const uint32_t> a, std::span<const uint32_t> b, std::vector<ChangeBlock>& blocks) {
  size_t done = 0;
  size_t next = 0;
  while (next < blocks.size()) {
    ChangeBlock block = blocks[next++];
    for (bool joined = true; joined;) {
      joined = false;
      uint32_t floor = done == 0 ? 0 : old_end(blocks[done - 1]);
      while (block.old_begin > floor && can_slide_up(a, b, block)) {
        --block.old_begin;
        --block.new_begin;
      }
      if (done > 0 && block.old_begin == floor) {
        block = join(blocks[--done], block);
        joined = true;
        continue;
      }
      uint32_t ceiling = next < blocks.size() ? blocks[next].old_begin : static_cast<uint32_t>(a.size());
      while (old_end(block) < ceiling && can_slide_down(a, b, block)) {
        ++block.old_begin;
        ++block.new_begin;
      }
      if (next < blocks.size() && old_end(block) == ceiling) {
        block = join(block, blocks[next++]);
        joined = true;
      }
    }
    blocks[done++] = block;
  }
  blocks.resize(done);
}

}  // namespace quelm::text::diff
