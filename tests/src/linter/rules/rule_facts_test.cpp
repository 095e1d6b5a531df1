// The fixed facts of each rule, which selection and the runner rely on, and
// the safety of the fixes the rules offer.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"
#include "linter/registry.hpp"
#include "rule_examples_file.hpp"
#include "syntax/kinds.hpp"

namespace quelm::linter::testing {
namespace {

// A rule's severity, whether it is on by default and the kinds it checks,
// as its examples file states them: selection and the runner rely on them.
class RuleFacts : public ::testing::TestWithParam<std::string_view> {};

TEST_P(RuleFacts, AreTheOnesItsExamplesFileStates) {
  RuleList rules = rule_registry();
  const Rule* rule = rule_by_id(rules, GetParam());
  ASSERT_NE(rule, nullptr);
  Result<RuleExamplesFile> file = read_rule_examples_file(rule_examples_path(rule->id()));
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(severity_word(rule->default_severity()), file->facts.severity);
  EXPECT_EQ(rule->default_enabled(), file->facts.enabled);
  std::vector<std::string> kinds;
  for (syntax::SyntaxKind kind : rule->node_kinds()) kinds.emplace_back(syntax::kind_name(kind));
  EXPECT_EQ(kinds, file->facts.kinds);
}

INSTANTIATE_TEST_SUITE_P(Lint, RuleFacts, ::testing::ValuesIn(rule_ids()),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           return rule_test_name(info.param);
                         });

// The description of the off-by-default argument rule points at the setting
// that switches it on; `lint` has no `--select` flag.
TEST(RuleFacts, UnusedArgumentNamesTheSettingThatEnablesIt) {
  for (const auto& rule : rule_registry()) {
    if (rule->id() != "unused-argument") continue;
    EXPECT_NE(rule->description().find("extend-select"), std::string_view::npos);
    EXPECT_NE(rule->description().find("[lint]"), std::string_view::npos);
    EXPECT_EQ(rule->description().find("--select"), std::string_view::npos);
  }
}

struct FixCase {
  std::string_view rule;
  std::string_view source;
  Applicability applicability;
  std::string_view description;
};

// `--fix` applies safe fixes only. Rewriting `=` to `==` in a condition is
// unsafe: `while (ok = check())` is valid code that means the assignment.
// Each rule that offers fixes has its cases here, one for each safety it
// can give, with the title its fix shows.
std::vector<FixCase> fix_cases() {
  return {
      {"assignment-in-condition", "while (ok = check())\nend\n", Applicability::Unsafe, "Replace `=` with `==`"},
      {"nothing-comparison", "x == nothing\n", Applicability::Safe, "Replace `==` with `===`"},
      {"nothing-comparison", "using Test\n@test x == nothing\n", Applicability::Safe, "Rewrite as an `isnothing` test"},
      {"missing-comparison", "x != missing\n", Applicability::Unsafe, "Replace `!=` with `!==`"},
      {"index-from-length", "for i in 1:length(x)\n    x[i]\nend\n", Applicability::Unsafe,
       "Replace `1:length` with `eachindex`"},
      {"typeof-comparison", "typeof(x) == Int\n", Applicability::Unsafe, "Rewrite as an `isa` test"},
      {"eager-broadcast", "sum(abs.(xs))\n", Applicability::Unsafe, "Pass the function as `sum`'s first argument"},
      {"sorted-extremum", "sort(xs)[end]\n", Applicability::Unsafe, "Replace the sorted indexing with `maximum`"},
      {"length-findall", "length(findall(isodd, xs))\n", Applicability::Unsafe,
       "Count the matches directly with `count`"},
      {"fixed-regex", "occursin(r\"a\", s)\n", Applicability::Safe, "Drop the `r` prefix and match the substring"},
      // Against a regex, `replace` expands a substitution string; against a
      // plain string it inserts `<\0>` as written.
      {"fixed-regex", "replace(s, r\"a\" => \"b\")\n", Applicability::Safe,
       "Drop the `r` prefix and match the substring"},
      {"fixed-regex", "replace(s, r\"a\" => s\"<\\0>\")\n", Applicability::Unsafe,
       "Drop the `r` prefix and match the substring"},
      {"fixed-regex", "replace(s, r\"a\" => sub)\n", Applicability::Unsafe,
       "Drop the `r` prefix and match the substring"},
      {"comparison-negation", "y = !(a == b)\n", Applicability::Safe, "Rewrite as `!=`"},
      // `isempty` agrees with `length` for Base's collections alone.
      {"length-zero", "y = length(split(s)) > 0\n", Applicability::Safe, "Rewrite as an `isempty` test"},
      {"length-zero", "y = length(xs) > 0\n", Applicability::Unsafe, "Rewrite as an `isempty` test"},
      {"redundant-boolean", "y = isempty(xs) == false\n", Applicability::Unsafe, "Drop the comparison to `false`"},
      {"redundant-boolean", "y = c ? true : false\n", Applicability::Safe, "Replace the conditional with its test"},
      {"redundant-boolean", "y = c ? false : true\n", Applicability::Safe,
       "Replace the conditional with the negation of its test"},
      {"string-boundary", "y = occursin(r\"^a\", s)\n", Applicability::Safe, "Test the prefix with `startswith`"},
      {"string-boundary", "y = occursin(r\"a$\", s)\n", Applicability::Unsafe,
       "Test the suffix with `endswith`, which does not match before a trailing newline"},
      {"unnecessary-nesting", "if a\n    if b\n        x\n    end\nend\n", Applicability::Safe,
       "Merge the nested `if` into its parent with `&&`"},
      {"test-isa-call", "using Test\n@test isa(x, Int)\n", Applicability::Safe, "Rewrite as an `isa` comparison"},
      {"misnamed-suppression", "# quelm-ignore unused-bindng\nx = 1\n", Applicability::Safe,
       "Replace with `unused-binding`"},
      {"outdated-suppression", "x = 1\n# quelm-ignore unused-binding\n", Applicability::Safe, "Delete the suppression"},
  };
}

TEST(RuleFacts, FixesCarryTheirSafety) {
  for (const FixCase& c : fix_cases()) {
    SCOPED_TRACE(std::string(c.rule));
    FixtureSetup setup;
    setup.select = {std::string(c.rule)};
    std::vector<Diagnostic> found = lint_fixture("case.jl", c.source, setup);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found[0].fixes.size(), 1u);
    EXPECT_EQ(found[0].fixes[0].applicability, c.applicability);
    EXPECT_EQ(found[0].fixes[0].description, c.description);
  }
}

// The fixture of each rule checks its declared fixes against the fixes its
// findings carry; the cases of a rule here must show each safety too.
TEST(RuleFacts, FixCasesShowEachSafetyTheirRuleOffers) {
  const std::vector<FixCase> cases = fix_cases();
  for (const auto& rule : rule_registry()) {
    SCOPED_TRACE(std::string(rule->id()));
    bool safe = false;
    bool unsafe = false;
    for (const FixCase& c : cases) {
      if (c.rule != rule->id()) continue;
      (c.applicability == Applicability::Safe ? safe : unsafe) = true;
    }
    if (!safe && !unsafe) continue;
    EXPECT_EQ(rule->fix_offer(), fix_offer_of(safe, unsafe));
  }
}

}  // namespace
}  // namespace quelm::linter::testing
