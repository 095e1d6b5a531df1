#include "text/diff/common_subsequence.hpp"

#include <algorithm>

#include "common/invariant.hpp"

namespace quelm::text::diff {

namespace {

// A step of the walk costs about as much as this many cells of the table
// (measured on 1,000 × 1,000 lines).
constexpr uint64_t TABLE_CELLS_PER_STEP = 16;

// The diagonals k = x - y that round d of the walk visits: those of d's parity
// within [-d, d] that meet the m × n grid.
struct Diagonals {
  int32_t low;
  int32_t high;
};

Diagonals diagonals(int32_t d, int32_t m, int32_t n) {
  return {d <= n ? -d : -n + ((d - n) & 1), d <= m ? d : m - ((d - m) & 1)};
}

// Where round d enters diagonal k: x after one step down (an inserted b
// element) from diagonal k + 1 or one step right (a deleted a element) from
// diagonal k - 1, whichever reaches further; x is -1 when neither step stays
// in the grid.
struct Entry {
  int32_t x;
  bool down;
};

Entry enter(const int32_t* previous, Diagonals before, int32_t k, int32_t m, int32_t n) {
  int32_t down = -1;
  int32_t right = -1;
  if (k + 1 <= before.high) {
    int32_t x = previous[(k + 1 - before.low) / 2];
    if (x >= 0 && x - (k + 1) < n) down = x;
  }
  if (k - 1 >= before.low) {
    int32_t x = previous[(k - 1 - before.low) / 2];
    if (x >= 0 && x < m) right = x + 1;
  }
  return down >= right ? Entry{down, true} : Entry{right, false};
}

void keep_diagonal(std::span<uint8_t> a_kept, std::span<uint8_t> b_kept, int32_t x, int32_t y, int32_t end_x) {
  for (; x < end_x; ++x, ++y) {
    a_kept[x] = 1;
    b_kept[y] = 1;
  }
}

}  // namespace

void CommonSubsequence::mark(std::span<const uint32_t> a, std::span<const uint32_t> b, std::span<uint8_t> a_kept,
                             std::span<uint8_t> b_kept) {
  require(a.size() <= INT32_MAX && b.size() <= INT32_MAX, "common subsequence: sequences too long");
  if (!mark_by_walk(a, b, a_kept, b_kept)) mark_by_table(a, b, a_kept, b_kept);
}

// Myers' walk, keeping every round's furthest points to trace the path back.
// False, with no flag set, once its work passes what the table would cost.
bool CommonSubsequence::mark_by_walk(std::span<const uint32_t> a, std::span<const uint32_t> b,
                                     std::span<uint8_t> a_kept, std::span<uint8_t> b_kept) {
  auto m = static_cast<int32_t>(a.size());
  auto n = static_cast<int32_t>(b.size());
  uint64_t budget = static_cast<uint64_t>(m) * static_cast<uint64_t>(n) / TABLE_CELLS_PER_STEP;
  uint64_t work = 0;
  reach_.clear();
  round_start_.clear();
  auto round_of = [&](int32_t d) { return reach_.data() + round_start_[d]; };
  for (int32_t d = 0;; ++d) {
    Diagonals here = diagonals(d, m, n);
    round_start_.push_back(reach_.size());
    for (int32_t k = here.low; k <= here.high; k += 2) {
      int32_t x = d == 0 ? 0 : enter(round_of(d - 1), diagonals(d - 1, m, n), k, m, n).x;
      if (x >= 0) {
        int32_t start = x;
        while (x < m && x - k < n && a[x] == b[x - k]) ++x;
        work += static_cast<uint64_t>(x - start);
        if (x == m && x - k == n) {
          // Back from (m, n): each round's snake, then the step that led into it.
          for (; d > 0; --d) {
            Entry entry = enter(round_of(d - 1), diagonals(d - 1, m, n), k, m, n);
            keep_diagonal(a_kept, b_kept, entry.x, entry.x - k, x);
            x = entry.down ? entry.x : entry.x - 1;
            k += entry.down ? 1 : -1;
          }
          keep_diagonal(a_kept, b_kept, 0, 0, x);
          return true;
        }
      }
      reach_.push_back(x);
    }
    work += static_cast<uint64_t>((here.high - here.low) / 2 + 1);
    if (work > budget) return false;
  }
}

// table[i][j] is the length of a longest common subsequence of a[i..] and
// b[j..]; the walk from (0, 0) keeps equal pairs and otherwise drops an a
// element when that loses nothing, else a b element.
void CommonSubsequence::mark_by_table(std::span<const uint32_t> a, std::span<const uint32_t> b,
                                      std::span<uint8_t> a_kept, std::span<uint8_t> b_kept) {
  size_t m = a.size();
  size_t n = b.size();
  require(std::min(m, n) < UINT16_MAX, "common subsequence table: lengths exceed its cells");
  size_t columns = n + 1;
  table_.resize((m + 1) * columns);
  std::fill_n(table_.begin() + m * columns, columns, uint16_t{0});
  for (size_t i = m; i-- > 0;) {
    uint16_t* row = table_.data() + i * columns;
    const uint16_t* below = row + columns;
    row[n] = 0;
    for (size_t j = n; j-- > 0;)
      row[j] = a[i] == b[j] ? static_cast<uint16_t>(below[j + 1] + 1) : std::max(below[j], row[j + 1]);
  }
  size_t i = 0;
  size_t j = 0;
  while (i < m && j < n) {
    if (a[i] == b[j]) {
      a_kept[i++] = 1;
      b_kept[j++] = 1;
    } else if (table_[(i + 1) * columns + j] >= table_[i * columns + j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
}

}  // namespace quelm::text::diff
