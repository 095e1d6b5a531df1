// The fixture reader: a wrong span or a lost expectation would make every
// rule fixture test something else than it says.

#include "lint_fixture.hpp"

#include <gtest/gtest.h>

namespace quelm::linter::testing {
namespace {

TEST(LintFixture, ReadsSpansHelpLinesAndHeaders) {
  std::string_view text =
      "# fixture: select a-rule b-rule\n"
      "# fixture: julia-version 1.6.2\n"
      "# fixture: include-problem cycle 3 x.jl\n"
      "break\n"
      "#^^^^ a-rule: first: with a colon\n"
      "#  ^^ b-rule: second\n"
      "# help: a suggestion\n"
      "  y = 1\n"
      "# ^ a-rule: under y\n";
  Result<Fixture> fixture = read_fixture(text, "a-rule");
  ASSERT_TRUE(fixture) << fixture.error();
  EXPECT_EQ(fixture->setup.select, (std::vector<std::string>{"a-rule", "b-rule"}));
  ASSERT_TRUE(fixture->setup.julia_version);
  EXPECT_EQ(fixture->setup.julia_version->lower, (julia_version::JuliaVersion{1, 6, 2}));
  ASSERT_TRUE(fixture->setup.include_problems);
  // The header gives kind, number and file; the stored problem has them as file, number and kind.
  EXPECT_EQ(*fixture->setup.include_problems, (std::vector<IncludeProblem>{{"x.jl", 3, IncludeProblemKind::Cycle}}));
  EXPECT_TRUE(fixture->setup.with_path);
  EXPECT_EQ(describe_expectations(text, fixture->expectations),
            (std::vector<std::string>{"4:1-6 a-rule: first: with a colon", "4:4-6 b-rule: second | help: a suggestion",
                                      "8:3-4 a-rule: under y"}));
}

// The version and the include problems must be absent, not merely empty, when no header sets them.
TEST(LintFixture, DefaultsToTheFilesRuleWithoutGraphOrVersion) {
  Result<Fixture> fixture = read_fixture("x = 1\n", "some-rule");
  ASSERT_TRUE(fixture);
  EXPECT_EQ(fixture->setup.select, (std::vector<std::string>{"some-rule"}));
  EXPECT_FALSE(fixture->setup.julia_version);
  EXPECT_FALSE(fixture->setup.include_problems);
  EXPECT_TRUE(fixture->expectations.empty());
}

// The reported line is the one at fault, counted from 1, not the code line above it. A two-part
// version is reported as an unknown header, quoted with the space that follows the colon.
TEST(LintFixture, RefusesMalformedLines) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"# ^ r: no line above\n", "line 1: an expectation with no line above it"},
      {"ab\n# ^^^^ r: too long\n", "line 2: the carets reach past the end of the line above"},
      {"ab\n#^ no rule\n", "line 2: expected `rule: message` after the carets"},
      {"# fixture: julia-version 1.6\n", "line 1: unknown fixture header ` julia-version 1.6`"},
      {"ab\n#^ r: m\n# help: one\n# help: two\n", "line 4: a second help line"},
  };
  for (const auto& [text, error] : cases) {
    Result<Fixture> fixture = read_fixture(text, "r");
    ASSERT_FALSE(fixture) << text;
    EXPECT_EQ(fixture.error(), error);
  }
}

// In order of start, 0-2 deletes "ab", 1-3 is dropped because it starts before 2, 4-5 turns "e"
// into "X", and 6-6 inserts "+" before "g".
TEST(LintFixture, AppliesFixesInOrderAndSkipsOverlaps) {
  Diagnostic first = Diagnostic::make("r", 0, 1, "m");
  first.fixes.push_back({"", "X", 4, 5, Applicability::Safe});
  first.fixes.push_back({"", "", 0, 2, Applicability::Safe});
  Diagnostic second = Diagnostic::make("r", 0, 1, "m");
  // Unsafe fixes are allowed here, so the overlap is the reason "Y" is missing from the result.
  second.fixes.push_back({"", "Y", 1, 3, Applicability::Unsafe});
  second.fixes.push_back({"", "+", 6, 6, Applicability::Safe});
  EXPECT_EQ(apply_all_fixes("abcdefg", {first, second}), "cdXf+g");
}

}  // namespace
}  // namespace quelm::linter::testing
