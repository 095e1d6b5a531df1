// The fixed facts of each rule, which selection and the runner rely on, and
// the safety of the fixes the rules offer.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"
#include "linter/registry.hpp"

namespace quelm::linter::testing {
namespace {

using syntax::SyntaxKind;

struct RuleFacts {
  std::string_view id;
  Severity severity;
  bool enabled;
  std::vector<SyntaxKind> kinds;
};

TEST(RuleFacts, MatchTheRegistryTable) {
  using enum SyntaxKind;
  // clang-format off
  const std::vector<RuleFacts> facts = {
      {"unused-binding",          Severity::Warning, true,  {}},
      {"unused-import",           Severity::Warning, true,  {}},
      {"unused-argument",         Severity::Warning, false, {}},
      {"break-outside-loop",      Severity::Error,   true,  {BREAK_EXPR, CONTINUE_EXPR}},
      {"unused-type-parameter",   Severity::Warning, true,  {}},
      {"missing-include-file",    Severity::Error,   true,  {CALL_EXPR}},
      {"include-cycle",           Severity::Warning, true,  {CALL_EXPR}},
      {"duplicate-include",       Severity::Warning, true,  {}},
      {"julia-version-compat",    Severity::Error,   true,  {PUBLIC_STMT, IMPORT_ALIAS}},
      {"assignment-in-condition", Severity::Warning, true,  {CONDITION}},
      {"nothing-comparison",      Severity::Warning, true,  {BINARY_EXPR}},
      {"missing-comparison",      Severity::Warning, true,  {BINARY_EXPR}},
      {"constant-condition",      Severity::Warning, true,  {CONDITION, BINARY_EXPR}},
      {"index-from-length",       Severity::Warning, true,  {FOR_BINDING}},
      {"discouraged-function",    Severity::Warning, true,  {CALL_EXPR}},
      {"typeof-comparison",       Severity::Warning, true,  {BINARY_EXPR}},
      {"test-bare-expression",    Severity::Warning, false, {MACRO_CALL}},
      {"misnamed-suppression",    Severity::Warning, true,  {}},
      {"blanket-suppression",     Severity::Warning, true,  {}},
      {"unexplained-suppression", Severity::Warning, false, {}},
      {"outdated-suppression",    Severity::Warning, true,  {}},
  };
  // clang-format on
  // Rules of later issues stand between these; the order among them holds.
  std::vector<const Rule*> found;
  RuleList rules = rule_registry();
  for (const auto& rule : rules) {
    if (std::ranges::any_of(facts, [&](const RuleFacts& f) { return f.id == rule->id(); })) found.push_back(rule.get());
  }
  ASSERT_EQ(found.size(), facts.size());
  for (size_t i = 0; i < facts.size(); ++i) {
    SCOPED_TRACE(std::string(facts[i].id));
    EXPECT_EQ(found[i]->id(), facts[i].id);
    EXPECT_EQ(found[i]->default_severity(), facts[i].severity);
    EXPECT_EQ(found[i]->default_enabled(), facts[i].enabled);
    std::span<const SyntaxKind> kinds = found[i]->node_kinds();
    EXPECT_EQ(std::vector<SyntaxKind>(kinds.begin(), kinds.end()), facts[i].kinds);
  }
}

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
TEST(RuleFacts, FixesCarryTheirSafety) {
  const std::vector<FixCase> cases = {
      {"assignment-in-condition", "while (ok = check())\nend\n", Applicability::Unsafe, "Replace `=` with `==`"},
      {"nothing-comparison", "x == nothing\n", Applicability::Safe, "Replace `==` with `===`"},
      {"nothing-comparison", "using Test\n@test x == nothing\n", Applicability::Safe, "Rewrite as an `isnothing` test"},
      {"missing-comparison", "x != missing\n", Applicability::Unsafe, "Replace `!=` with `!==`"},
      {"index-from-length", "for i in 1:length(x)\n    x[i]\nend\n", Applicability::Unsafe,
       "Replace `1:length` with `eachindex`"},
      {"typeof-comparison", "typeof(x) == Int\n", Applicability::Unsafe, "Rewrite as an `isa` test"},
      {"misnamed-suppression", "# quelm-ignore unused-bindng\nx = 1\n", Applicability::Safe,
       "Replace with `unused-binding`"},
      {"outdated-suppression", "x = 1\n# quelm-ignore unused-binding\n", Applicability::Safe, "Delete the suppression"},
  };
  for (const FixCase& c : cases) {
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

}  // namespace
}  // namespace quelm::linter::testing
