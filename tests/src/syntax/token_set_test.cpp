/*
 * Checks token sets against plain loops over the kind numbers. The helpers turn numbers into kinds
 * and a set back into an ascending list of numbers, so single kinds and ranges are judged only by
 * what `contains` answers; the algebra test compares whole sets with `==`.
 */
#include "syntax/token_set.hpp"

#include <vector>

#include <gtest/gtest.h>

using namespace quelm::syntax;

namespace {

TokenKind kind(int raw) { return static_cast<TokenKind>(raw); }

// The kinds in `set`, by number.
std::vector<int> members(TokenSet set) {
  std::vector<int> found;
  for (int k = 0; k < TOKEN_KIND_COUNT; ++k)
    if (set.contains(kind(k))) found.push_back(k);
  return found;
}

}  // namespace

// The bits of a set lie in three words: every kind, the first and last of a
// word among them, is its own bit.
TEST(TokenSet, EachKindIsOneBit) {
  for (int k = 0; k < TOKEN_KIND_COUNT; ++k) EXPECT_EQ(members(TokenSet{kind(k)}), std::vector<int>{k}) << k;
  EXPECT_EQ(members(TokenSet{}), std::vector<int>{});
}

TEST(TokenSet, RangesIncludeBothEndsAcrossWords) {
  struct Case {
    int first, last;
  } cases[] = {{0, 0}, {60, 70}, {63, 64}, {120, 135}, {185, 189}, {0, TOKEN_KIND_COUNT - 1}};
  // The range {63, 64} is the narrowest that crosses from the first 64-bit word into the second;
  // {120, 135} crosses the next border, between 127 and 128.
  for (const Case& c : cases) {
    std::vector<int> expected;
    for (int k = c.first; k <= c.last; ++k) expected.push_back(k);
    EXPECT_EQ(members(TokenSet::range(kind(c.first), kind(c.last))), expected) << c.first << ".." << c.last;
  }
}

TEST(TokenSet, ClassesAndSetAlgebra) {
  TokenSet keywords = TokenSet::of_class(KindClass::Keyword);
  for (int k = 0; k < TOKEN_KIND_COUNT; ++k)
    EXPECT_EQ(keywords.contains(kind(k)), kind_class(kind(k)) == KindClass::Keyword) << k;
  EXPECT_EQ(keywords, TokenSet::range(TokenKind::FUNCTION_KW, TokenKind::WHERE_KW));

  // The two ranges share 65..70, so each difference must lose exactly that part and the union must
  // not have a gap.
  TokenSet low = TokenSet::range(kind(60), kind(70));
  TokenSet high = TokenSet::range(kind(65), kind(130));
  EXPECT_EQ(low | high, TokenSet::range(kind(60), kind(130)));
  EXPECT_EQ(low - high, TokenSet::range(kind(60), kind(64)));
  EXPECT_EQ(high - low, TokenSet::range(kind(71), kind(130)));
  EXPECT_EQ(low - low, TokenSet{});
}
