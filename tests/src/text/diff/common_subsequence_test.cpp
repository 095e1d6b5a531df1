/*
 * Marks the common elements of random id sequences and checks the marks against a plain quadratic
 * computation. The elements marked on each side must form the same sequence, and its length must
 * equal the one from the full table.
 */
#include "text/diff/common_subsequence.hpp"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using quelm::text::diff::CommonSubsequence;

namespace {

// table[i][j] is the longest length for a from i on and b from j on. The extra last row and column
// stay zero for empty tails, so filling runs from the end.
size_t lcs_length(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<std::vector<size_t>> table(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = a.size(); i-- > 0;)
    for (size_t j = b.size(); j-- > 0;)
      table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
  return table[0][0];
}

std::vector<uint32_t> kept(const std::vector<uint32_t>& ids, const std::vector<uint8_t>& flags) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < ids.size(); ++i)
    if (flags[i]) out.push_back(ids[i]);
  return out;
}

// Near-equal pairs finish in the greedy walk, unrelated ones in the table;
// both must keep the same elements on each side, and as many as possible.
TEST(CommonSubsequence, KeepsALongestCommonSubsequence) {
  std::mt19937 random(7);
  // One object serves all rounds, so state left over from a longer pair would show up in a later
  // one.
  CommonSubsequence subsequence;
  for (int round = 0; round < 4000; ++round) {
    uint32_t alphabet = 1 + random() % 6;
    std::vector<uint32_t> a(1 + random() % 60);
    for (uint32_t& id : a) id = random() % alphabet;
    std::vector<uint32_t> b = a;
    if (round % 2 == 0) {
      b.resize(1 + random() % 60);
      for (uint32_t& id : b) id = random() % alphabet;
    } else {
      for (int edits = 1 + random() % 3; edits-- > 0 && b.size() > 1;) b.erase(b.begin() + random() % b.size());
      // Ids in a are below alphabet, so this one matches nothing there: with alphabet 3 they are 0
      // to 2 and the inserted id is 3.
      b.insert(b.begin() + random() % b.size(), alphabet);
    }
    std::vector<uint8_t> a_kept(a.size());
    std::vector<uint8_t> b_kept(b.size());
    subsequence.mark(a, b, a_kept, b_kept);
    ASSERT_EQ(kept(a, a_kept), kept(b, b_kept));
    ASSERT_EQ(kept(a, a_kept).size(), lcs_length(a, b));
  }
}

}  // namespace
