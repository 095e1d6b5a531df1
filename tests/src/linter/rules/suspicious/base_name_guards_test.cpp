// The rules that judge a name as Base's, each over a whole small file: what
// the file binds and loads decides whether they report and which fix they
// offer. Each case lists the findings and the text with every fix applied.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../lint_fixture.hpp"

namespace quelm::linter::testing {
namespace {

struct GuardCase {
  std::string_view name;
  std::string_view rule;
  std::string_view source;
  std::vector<std::string> findings;
  std::string_view fixed;  // empty: the same as the source
};

constexpr std::string_view NOTHING_BODY =
    "nothing-comparison: comparison against `nothing` by value; use `===` or "
    "`isnothing`";

std::vector<GuardCase> guard_cases() {
  const std::string nothing_at_2 = "2:7-19 " + std::string(NOTHING_BODY);
  const std::string nothing_at_3 = "3:7-19 " + std::string(NOTHING_BODY);
  return {
      // The usual test file: `using Test` alone leaves the names incomplete,
      // yet `isnothing` is Base's.
      {"NothingInTestFile",
       "nothing-comparison",
       "using Test\n@test x == nothing\n",
       {nothing_at_2},
       "using Test\n@test isnothing(x)\n"},
      {"NothingWithAnotherUsing",
       "nothing-comparison",
       "using Test\nusing Foo\n@test x == nothing\n",
       {nothing_at_3},
       "using Test\nusing Foo\n@test x === nothing\n"},
      {"NothingWithOwnPredicate",
       "nothing-comparison",
       "using Test\nisnothing(x) = false\n@test x == nothing\n",
       {nothing_at_3},
       "using Test\nisnothing(x) = false\n@test x === nothing\n"},
      {"NothingWithoutTestLoad",
       "nothing-comparison",
       "x = 1\n@test x == nothing\n",
       {nothing_at_2},
       "x = 1\n@test x === nothing\n"},
      // A comment between operand and operator would be lost by the rewrite.
      {"NothingCommentInsideTest",
       "nothing-comparison",
       "using Test\n@test(x ==  # why\n      nothing)\n",
       {"2:7-32 " + std::string(NOTHING_BODY)},
       "using Test\n@test(x ===  # why\n      nothing)\n"},

      {"TypeofOwnFunction", "typeof-comparison", "typeof(x) = 1\ny = typeof(z) == Int\n", {}, ""},
      {"TypeofUnknownUsing", "typeof-comparison", "using Foo\ny = typeof(z) == Int\n", {}, ""},

      // The fix calls `eachindex` or `axes`, so a file-local one withholds it.
      {"IndexOwnEachindex",
       "index-from-length",
       "eachindex(x) = 0\nfor i in 1:length(x)\n    x[i]\nend\n",
       {"2:10-21 index-from-length: iterate `eachindex(x)` instead of `1:length(x)`"},
       ""},
      {"IndexOwnAxes",
       "index-from-length",
       "axes(A, d) = 0\nfor i in 1:size(A, 1)\n    A[i]\nend\n",
       {"2:10-22 index-from-length: iterate `axes(A, 1)` instead of `1:size(A, 1)`"},
       ""},
      {"IndexUnknownUsing",
       "index-from-length",
       "using Foo\nfor i in 1:length(x)\n    x[i]\nend\n",
       {"2:10-21 index-from-length: iterate `eachindex(x)` instead of `1:length(x)`"},
       ""},

      {"DiscouragedUnknownUsing", "discouraged-function", "using Foo\nexit(1)\n", {}, ""},
      {"DiscouragedOwnFunction", "discouraged-function", "exit(code) = nothing\nexit(1)\n", {}, ""},

      {"BareWithoutTestLoad", "test-bare-expression", "@test result\n", {}, ""},
      {"BareWithOwnMacro", "test-bare-expression", "using Test\nmacro test(x) x end\n@test result\n", {}, ""},
  };
}

class BaseNameGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(BaseNameGuard, DecidesFindingsAndFixes) {
  const GuardCase& c = GetParam();
  FixtureSetup setup;
  setup.select = {std::string(c.rule)};
  std::vector<Diagnostic> found = lint_fixture("case.jl", c.source, setup);
  EXPECT_EQ(describe_findings(c.source, found), c.findings);
  EXPECT_EQ(apply_all_fixes(c.source, found), c.fixed.empty() ? c.source : c.fixed);
}

INSTANTIATE_TEST_SUITE_P(Lint, BaseNameGuard, ::testing::ValuesIn(guard_cases()),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quelm::linter::testing
