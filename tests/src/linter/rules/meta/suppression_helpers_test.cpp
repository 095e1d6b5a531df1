// The helpers of the suppression rules: the near match of a misspelt rule
// id and the text that deleting a directive removes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "linter/rules/meta/directive_deletion.hpp"
#include "linter/rules/meta/near_rule_id.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter::rules {
namespace {

TEST(NearRuleId, DistanceCountsScalarValuesAndNoTranspositions) {
  struct Case {
    std::string_view a, b;
    size_t distance;
  };
  // Swapping two letters costs two edits, so "ab" and "ba" are 2 apart. "é" takes two bytes in
  // UTF-8 but counts as one character, which makes its distance to "e" 1.
  const std::vector<Case> cases = {
      {"", "", 0},     {"abc", "", 3}, {"", "abc", 3},        {"kitten", "sitting", 3},
      {"ab", "ba", 2}, {"é", "e", 1},  {"naïve", "naive", 1}, {"length-zero", "length-zero", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(levenshtein_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
}

TEST(NearRuleId, NormalizesCaseAndUnderscoresOnly) {
  EXPECT_EQ(normalize_rule_id("Unused_Binding"), "unused-binding");
  // Only ASCII letters are lowered: `B` becomes `b`, while `Ä` stays as it is.
  EXPECT_EQ(normalize_rule_id("ÄB_c"), "Äb-c");
}

TEST(NearRuleId, FindsTheOneIdWithinTwoEdits) {
  // The last two ids are both one edit from "unused-imports", one by adding an `s` and the other
  // by adding a `2`, which sets up the tie below.
  const std::vector<std::string_view> ids = {"length-zero", "length-findall", "unused-import", "unused-imports2"};
  struct Case {
    std::string_view written;
    std::optional<std::string_view> near;
  };
  // Two edits are still accepted and three are not. A written id that equals a known one after
  // normalizing has distance 0 and is returned as well. On a tie there is no answer, since neither
  // id is the better guess.
  const std::vector<Case> cases = {
      {"lenght-zero", "length-zero"},                                  // two substitutions
      {"LENGTH_ZERO", "length-zero"},                                  // nothing left after normalizing
      {"length-zer", "length-zero"},    {"lngth-zro0", std::nullopt},  // three edits
      {"unused-imports", std::nullopt},                                // one edit from two ids: a tie
      {"something-else", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(near_rule_id(c.written, ids), c.near) << c.written;
}

TEST(DirectiveDeletion, TakesTheWholeLineOnlyForACommentOnItsOwnLine) {
  struct Case {
    std::string_view source;
    std::string_view directive;
    std::string_view left;  // the source after the deletion
  };
  // A comment alone on its line takes its indentation and line break with it. Behind code, only
  // the spaces before it go and the line break stays, or `y = 2` would join the line above. At the
  // end of the source there is no line break to take, and the one before the comment is kept.
  const std::vector<Case> cases = {
      {"x = 1\n# quelm-ignore a\ny = 2\n", "# quelm-ignore a", "x = 1\ny = 2\n"},
      {"# quelm-ignore a\ny = 2\n", "# quelm-ignore a", "y = 2\n"},
      {"function f()\n    # quelm-ignore a\n    y = 2\nend\n", "# quelm-ignore a", "function f()\n    y = 2\nend\n"},
      {"x = 1  # quelm-ignore a\ny = 2\n", "# quelm-ignore a", "x = 1\ny = 2\n"},
      {"x = 1\n# quelm-ignore a", "# quelm-ignore a", "x = 1\n"},
  };
  for (const Case& c : cases) {
    // Adds the source to the failure messages below, which do not name the row themselves.
    SCOPED_TRACE(std::string(c.source));
    syntax::ParseResult parsed = syntax::parse_source(c.source);
    auto start = static_cast<uint32_t>(c.source.find(c.directive));
    // The end is exclusive, so start plus size is the first byte after the directive, and end
    // minus start is the length to erase.
    DiagnosticRange comment{start, start + static_cast<uint32_t>(c.directive.size())};
    std::optional<DiagnosticRange> deletion = directive_deletion_range(parsed.root, comment);
    ASSERT_TRUE(deletion);
    std::string left(c.source);
    left.erase(deletion->start, deletion->end - deletion->start);
    EXPECT_EQ(left, c.left);
  }
}

TEST(DirectiveDeletion, NeedsACommentTokenOfExactlyTheRange) {
  syntax::ParseResult parsed = syntax::parse_source("x = 1 # quelm-ignore a\n");
  // 0 to 5 is the code `x = 1`, and 6 to 10 is only the beginning of the comment. The directive
  // has 16 bytes from offset 6, so only 6 to 22 matches the token.
  EXPECT_FALSE(directive_deletion_range(parsed.root, DiagnosticRange{0, 5}));
  EXPECT_FALSE(directive_deletion_range(parsed.root, DiagnosticRange{6, 10}));
  EXPECT_TRUE(directive_deletion_range(parsed.root, DiagnosticRange{6, 22}));
}

}  // namespace
}  // namespace quelm::linter::rules
