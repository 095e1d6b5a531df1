// Compat specifiers and the version ranges of `--julia-version` and
// `[julia] version`.

#include "julia_version/compat.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/invariant.hpp"

using namespace quelm::julia_version;

namespace {

std::string show(const JuliaVersion& v) { return fmt::format("{}.{}.{}", v.major, v.minor, v.patch); }
// For an upper bound, "none" means that the range is open above.
std::string show(const std::optional<JuliaVersion>& v) { return v ? show(*v) : "none"; }

// "lower..upper" of every clause, joined by ", "; "invalid" when the
// specifier does not parse.
std::string clause_bounds(std::string_view text) {
  std::optional<CompatSpec> spec = parse_compat_spec(text);
  if (!spec) return "invalid";
  std::string out;
  for (const CompatClause& clause : spec->clauses) {
    if (!out.empty()) out += ", ";
    out += show(clause.lower) + ".." + show(clause.upper);
  }
  return out;
}

// Prints the one range that stands for the whole specifier, in the same form as a single clause
// above.
std::string range_text(std::string_view text) {
  std::optional<VersionRange> range = parse_julia_version_range(text);
  return range ? show(range->lower) + ".." + show(range->upper) : "invalid";
}

}  // namespace

// The upper bound is exclusive: `=1.2` covers 1.2.0 alone and ends at 1.2.1. A caret, written or
// implied, raises the first nonzero number, so 0.2.3 ends at 0.3.0; when all are zero it raises
// the last one written, so 0.0 ends at 0.1.0. A tilde raises the minor number, or the major one if
// it stands alone. A hyphen range raises the last number written at its end: 1.11 gives 1.12.0,
// and 2 gives 3.0.0.
TEST(CompatSpec, ClauseBounds) {
  struct Case {
    const char* text;
    const char* bounds;
  };
  // One bad or empty clause makes the whole specifier invalid. The hyphen needs whitespace on both
  // sides, and Unicode spaces count. Blanks may follow `=`, `<` and `>=`, but not `^` or `~`.
  // Numbers must fit 32 bits, so 4294967295 is the largest accepted.
  const Case cases[] = {
      {"1.2.3", "1.2.3..2.0.0"},
      {"^1.2.3", "1.2.3..2.0.0"},
      {"0.2.3", "0.2.3..0.3.0"},
      {"0.0.3", "0.0.3..0.0.4"},
      {"0.0", "0.0.0..0.1.0"},
      {"0", "0.0.0..1.0.0"},
      {"~1.2.3", "1.2.3..1.3.0"},
      {"~1", "1.0.0..2.0.0"},
      {"~0.0.3", "0.0.3..0.1.0"},
      {"=1.2", "1.2.0..1.2.1"},
      {">= 1.6", "1.6.0..none"},
      {"\u22651.6", "1.6.0..none"},
      {"< 1.10", "0.0.0..1.10.0"},
      {"= 1.2", "1.2.0..1.2.1"},
      {"1.6 - 1.11", "1.6.0..1.12.0"},
      {"1.2 - 2", "1.2.0..3.0.0"},
      {"0.0.0 - 1", "0.0.0..2.0.0"},
      {"v1.2", "1.2.0..2.0.0"},
      {"^v1.2", "1.2.0..2.0.0"},
      {"  1.6 ,\u3000~1.7\t", "1.6.0..2.0.0, 1.7.0..1.8.0"},
      {"1.6\u3000-\u00a01.7", "1.6.0..1.8.0"},
      // The carry runs out of `major`: no upper bound.
      {"~4294967295.4294967295", "4294967295.4294967295.0..none"},
      {"4294967295", "4294967295.0.0..none"},
      {"1.4294967295", "1.4294967295.0..2.0.0"},
      {"0.4294967295", "0.4294967295.0..1.0.0"},
      {"^ 1.2", "invalid"},
      {"~ 1.2", "invalid"},
      {"V1.2", "invalid"},
      {"1.0-2.0", "invalid"},
      {"1.0 -2.0", "invalid"},
      {"1.0- 2.0", "invalid"},
      {"1.0 - ", "invalid"},
      {"- 1.0", "invalid"},
      {"1.0 - 2.0 - 3.0", "invalid"},
      {"1.2,", "invalid"},
      {"1.2,,1.3", "invalid"},
      {"", "invalid"},
      {" ", "invalid"},
      {"0.0.0", "invalid"},
      {"=0.0.0", "invalid"},
      {"~0.0.0", "invalid"},
      {"> 1.0", "invalid"},
      {"<= 1.0", "invalid"},
      {"\u2264 1.0", "invalid"},
      {"1.2.3.4", "invalid"},
      {"1.2.3-beta", "invalid"},
      {"1.", "invalid"},
      {".1", "invalid"},
      {"1.x", "invalid"},
      {"4294967296", "invalid"},
      {"v", "invalid"},
      {"1.2\xff", "invalid"},
  };
  for (const Case& c : cases) EXPECT_EQ(clause_bounds(c.text), c.bounds) << c.text;
}

TEST(CompatSpec, OperatorsAndTokenSpansIndexTheWholeText) {
  std::optional<CompatSpec> spec = parse_compat_spec("1.2, 1.3");
  ASSERT_TRUE(spec);
  EXPECT_EQ(spec->text, "1.2, 1.3");
  ASSERT_EQ(spec->clauses.size(), 2u);
  // A token holds start, end (exclusive), how many numbers were written, and the version padded
  // with zeros. `1.3` sits at bytes 5 to 8 of the whole text, not at 0 to 3 of its clause.
  EXPECT_EQ(spec->clauses[1].version, (VersionToken{5, 8, 2, {1, 3, 0}}));

  spec = parse_compat_spec(" v1.6 - 2 ,>= v1");
  ASSERT_TRUE(spec);
  ASSERT_EQ(spec->clauses.size(), 2u);
  const CompatClause& hyphen = spec->clauses[0];
  EXPECT_EQ(hyphen.op, CompatOperator::Hyphen);
  // The span leaves out the `v`: that is byte 1, and `1.6` fills bytes 2 to 5.
  EXPECT_EQ(hyphen.version, (VersionToken{2, 5, 2, {1, 6, 0}}));
  ASSERT_TRUE(hyphen.range_end);
  EXPECT_EQ(*hyphen.range_end, (VersionToken{8, 9, 1, {2, 0, 0}}));
  const CompatClause& at_least = spec->clauses[1];
  EXPECT_EQ(at_least.op, CompatOperator::AtLeast);
  EXPECT_FALSE(at_least.range_end);
  EXPECT_EQ(at_least.version, (VersionToken{15, 16, 1, {1, 0, 0}}));

  struct Case {
    const char* text;
    CompatOperator op;
  };
  // A bare version gets the same operator as `^`, and both spellings of "at least" share one.
  const Case operators[] = {{"1", CompatOperator::Caret},     {"^1", CompatOperator::Caret},
                            {"~1", CompatOperator::Tilde},    {"=1", CompatOperator::Equal},
                            {">=1", CompatOperator::AtLeast}, {"\u22651", CompatOperator::AtLeast},
                            {"<1", CompatOperator::Below}};
  for (const Case& c : operators) {
    std::optional<CompatSpec> one = parse_compat_spec(c.text);
    ASSERT_TRUE(one) << c.text;
    EXPECT_EQ(one->clauses[0].op, c.op) << c.text;
  }
}

TEST(CompatSpec, VersionTokensAndBumps) {
  // The second argument is where the token starts in the larger text. With the `v` at 10, the
  // digits run from 11 to 16.
  EXPECT_EQ(parse_version_token("v1.2.3", 10), (VersionToken{11, 16, 3, {1, 2, 3}}));
  EXPECT_EQ(parse_version_token("7", 0), (VersionToken{0, 1, 1, {7, 0, 0}}));
  EXPECT_FALSE(parse_version_token(" 1", 0));  // not trimmed
  EXPECT_FALSE(parse_version_token("+1", 0));

  // The second argument picks the number to raise, 1 for major to 3 for patch, and the numbers
  // after it become zero. With 0 there is nothing to raise, so there is no result.
  EXPECT_EQ(bump_version({1, 2, 3}, 0), std::nullopt);
  EXPECT_EQ(bump_version({1, 2, 3}, 1), (JuliaVersion{2, 0, 0}));
  EXPECT_EQ(bump_version({1, 2, 3}, 2), (JuliaVersion{1, 3, 0}));
  EXPECT_EQ(bump_version({1, 2, 3}, 3), (JuliaVersion{1, 2, 4}));
  // A full number carries to the left: patch and minor are both at their maximum, so major goes
  // from 1 to 2.
  EXPECT_EQ(bump_version({1, 4294967295, 4294967295}, 3), (JuliaVersion{2, 0, 0}));
  // The carry finds major full as well. This is the case that leaves a clause without an upper
  // bound.
  EXPECT_EQ(bump_version({4294967295, 4294967295, 7}, 2), std::nullopt);
  EXPECT_THROW((void)bump_version({1, 2, 3}, 4), quelm::InvariantError);
}

// The range runs from the smallest lower bound to the greatest upper bound, whatever the order of
// the clauses. Gaps are swallowed: `1.6, 3` gives 1.6.0 to 4.0.0, although neither clause admits
// 2.5. One clause that is open above leaves the whole range open, and one that does not parse
// makes it invalid.
TEST(JuliaVersionRange, CoversEveryClauseAndWhatLiesBetween) {
  EXPECT_EQ(range_text("1.10"), "1.10.0..2.0.0");
  EXPECT_EQ(range_text("1.6 - 1.11"), "1.6.0..1.12.0");
  EXPECT_EQ(range_text("1.6, 3"), "1.6.0..4.0.0");
  EXPECT_EQ(range_text("1.6, >= 2"), "1.6.0..none");
  EXPECT_EQ(range_text(">= 2, 1.6"), "1.6.0..none");
  EXPECT_EQ(range_text("< 1.0, 2"), "0.0.0..3.0.0");
  EXPECT_EQ(range_text("1.6, latest"), "invalid");
  EXPECT_EQ(range_text("latest"), "invalid");
}
