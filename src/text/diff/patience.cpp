/*
 * Works through a stack of stretch pairs instead of recursing. Each popped pair first keeps its
 * equal ends; the rest is split at its anchors into smaller pairs, or goes to the subsequence
 * search when it has none. The pairs on the stack never overlap, so the order of popping does not
 * affect the flags.
 */
#include "text/diff/patience.hpp"

#include <algorithm>

#include "text/diff/common_ends.hpp"

namespace quelm::text::diff {

void Patience::mark(std::span<const uint32_t> a, std::span<const uint32_t> b, std::span<uint8_t> a_kept,
                    std::span<uint8_t> b_kept) {
  // The subsequence search only sets flags to 1 and expects zeros on entry, so values from an
  // earlier call must go first.
  std::fill(a_kept.begin(), a_kept.end(), uint8_t{0});
  std::fill(b_kept.begin(), b_kept.end(), uint8_t{0});
  auto keep = [&](uint32_t old_index, uint32_t new_index, uint32_t count) {
    std::fill_n(a_kept.begin() + old_index, count, uint8_t{1});
    std::fill_n(b_kept.begin() + new_index, count, uint8_t{1});
  };
  pending_.assign(1, Stretch{0, static_cast<uint32_t>(a.size()), 0, static_cast<uint32_t>(b.size())});
  while (!pending_.empty()) {
    Stretch s = pending_.back();
    pending_.pop_back();
    auto old_part = a.subspan(s.old_begin, s.old_end - s.old_begin);
    auto new_part = b.subspan(s.new_begin, s.new_end - s.new_begin);
    CommonEnds ends = trim_common_ends(old_part, new_part);
    keep(s.old_begin, s.new_begin, ends.prefix);
    keep(s.old_end - ends.suffix, s.new_end - ends.suffix, ends.suffix);
    if (old_part.empty() || new_part.empty()) continue;

    uint32_t old_begin = s.old_begin + ends.prefix;
    uint32_t new_begin = s.new_begin + ends.prefix;
    anchors_.find(old_part, new_part, found_);
    if (found_.empty()) {
      subsequence_.mark(old_part, new_part, a_kept.subspan(old_begin, old_part.size()),
                        b_kept.subspan(new_begin, new_part.size()));
      continue;
    }
    // The stretches before each anchor and after the last one.
    uint32_t old_cursor = old_begin;
    uint32_t new_cursor = new_begin;
    for (Match anchor : found_) {
      uint32_t old_at = old_begin + anchor.old_index;
      uint32_t new_at = new_begin + anchor.new_index;
      keep(old_at, new_at, 1);
      // Either side may be empty, as between adjacent anchors; such a stretch ends right after
      // trimming.
      pending_.push_back({old_cursor, old_at, new_cursor, new_at});
      old_cursor = old_at + 1;
      new_cursor = new_at + 1;
    }
    pending_.push_back({old_cursor, static_cast<uint32_t>(old_begin + old_part.size()), new_cursor,
                        static_cast<uint32_t>(new_begin + new_part.size())});
  }
}

}  // namespace quelm::text::diff
