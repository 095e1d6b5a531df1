// The passes of lint and fix over one text, with made-up rules whose fixes
// the tests choose.

#include <gtest/gtest.h>

#include "fake_rule.hpp"
#include "linter/fix.hpp"

namespace quelm::linter {
namespace {

using testing::FakeRuleSpec;

// A per-file rule that, on every text where `find` occurs, offers to replace
// its first occurrence by `replacement`.
FakeRuleSpec replacing(std::string_view id, std::string find, std::string replacement) {
  return FakeRuleSpec{
      .id = id,
      .report = [find = std::move(find), replacement = std::move(replacement), id](
                    const syntax::SyntaxElement*, const LintContext& context, const SuppressionUse*, Diagnostics& out) {
        size_t at = context.text().find(find);
        if (at == std::string_view::npos) return;
        auto start = static_cast<uint32_t>(at);
        auto end = static_cast<uint32_t>(at + find.size());
        Diagnostic diagnostic = Diagnostic::make(id, start, end, "found it");
        diagnostic.fixes.push_back(Fix{"Replace it", replacement, start, end, Applicability::Safe});
        out.push_back(std::move(diagnostic));
      }};
}

RuleSet rules_of(std::vector<FakeRuleSpec> specs) {
  return select_rules(config::RawLint{}, testing::fake_registry(std::move(specs)));
}

TEST(FixLoop, PassesRunUntilNothingApplies) {
  RuleSet rules = rules_of({replacing("fix-a", "aa", "a")});
  FixOutcome outcome = fix_until_stable(std::nullopt, "x = aaaa\n", rules, ProjectContext{}, false);
  EXPECT_EQ(outcome.text, "x = a\n");
  EXPECT_EQ(outcome.applied, 3u);
  EXPECT_TRUE(outcome.remaining.empty());
}

// Two rules that undo each other stop after the pass limit, with the
// diagnostics of one more lint.
TEST(FixLoop, RulesThatUndoEachOtherStopAtTheLimit) {
  RuleSet rules = rules_of({replacing("to-b", "xa", "xb"), replacing("to-a", "xb", "xa")});
  FixOutcome outcome = fix_until_stable(std::nullopt, "xa = 1\n", rules, ProjectContext{}, false);
  EXPECT_EQ(outcome.applied, MAX_FIX_PASSES);
  EXPECT_EQ(outcome.text, "xa = 1\n");
  ASSERT_EQ(outcome.remaining.size(), 1u);
  EXPECT_EQ(outcome.remaining[0].rule, "to-b");
}

// A pass whose edits add a syntax error is dropped: the text stays as it
// was, and what that text reports remains.
TEST(FixLoop, PassThatBreaksTheSyntaxIsDropped) {
  FakeRuleSpec breaker = replacing("breaker", "a = 1", "a = (1");
  FixOutcome outcome = fix_until_stable(std::nullopt, "a = 1\n", rules_of({breaker}), ProjectContext{}, false);
  EXPECT_EQ(outcome.text, "a = 1\n");
  EXPECT_EQ(outcome.applied, 0u);
  ASSERT_EQ(outcome.remaining.size(), 1u);
  EXPECT_EQ(outcome.remaining[0].rule, "breaker");

  // A good first pass is kept when the next one would break the text.
  outcome = fix_until_stable(std::nullopt, "aa = 1\n", rules_of({replacing("fix-a", "aa", "a"), breaker}),
                             ProjectContext{}, false);
  EXPECT_EQ(outcome.text, "a = 1\n");
  EXPECT_EQ(outcome.applied, 1u);
  ASSERT_EQ(outcome.remaining.size(), 1u);
  EXPECT_EQ(outcome.remaining[0].rule, "breaker");
}

}  // namespace
}  // namespace quelm::linter
