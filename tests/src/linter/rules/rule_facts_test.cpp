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
      {"duplicate-argument",      Severity::Error,   true,  {}},
      {"duplicate-keyword-argument", Severity::Error, true, {CALL_EXPR}},
      {"unused-argument",         Severity::Warning, false, {}},
      {"break-outside-loop",      Severity::Error,   true,  {BREAK_EXPR, CONTINUE_EXPR}},
      {"const-local",             Severity::Error,   true,  {CONST_STMT}},
      {"global-const-in-function", Severity::Error,  true,  {CONST_STMT}},
      {"local-const",             Severity::Error,   true,  {CONST_STMT}},
      {"noteq-definition",        Severity::Warning, true,  {FUNCTION_DEF, ASSIGNMENT_EXPR}},
      {"unused-type-parameter",   Severity::Warning, true,  {}},
      {"missing-include-file",    Severity::Error,   true,  {CALL_EXPR}},
      {"include-cycle",           Severity::Warning, true,  {CALL_EXPR}},
      {"duplicate-include",       Severity::Warning, true,  {}},
      {"duplicate-method",        Severity::Warning, true,  {}},
      {"julia-version-compat",    Severity::Error,   true,  {PUBLIC_STMT, IMPORT_ALIAS}},
      {"redefined-constant",      Severity::Warning, true,  {}},
      {"unreachable-code",        Severity::Warning, true,  {ROOT, FUNCTION_DEF, MACRO_DEF, MODULE_DEF, DO_EXPR}},
      {"kwarg-default-mismatch",  Severity::Error,   true,  {PARAMETERS}},
      {"invalid-docstring-code",  Severity::Warning, true,  {}},
      {"docstring-argument-mismatch", Severity::Warning, true, {}},
      {"assignment-in-condition", Severity::Warning, true,  {CONDITION}},
      {"nothing-comparison",      Severity::Warning, true,  {BINARY_EXPR}},
      {"missing-comparison",      Severity::Warning, true,  {BINARY_EXPR}},
      {"constant-condition",      Severity::Warning, true,  {CONDITION, BINARY_EXPR}},
      {"module-shadows-parent",   Severity::Warning, true,  {MODULE_DEF}},
      {"loop-variable-shadow",    Severity::Warning, true,  {}},
      {"index-from-length",       Severity::Warning, true,  {FOR_BINDING}},
      {"discouraged-function",    Severity::Warning, true,  {CALL_EXPR}},
      {"typeof-comparison",       Severity::Warning, true,  {BINARY_EXPR}},
      {"shadowed-base-name",      Severity::Warning, true,  {}},
      {"test-bare-expression",    Severity::Warning, false, {MACRO_CALL}},
      {"eager-broadcast",         Severity::Warning, true,  {CALL_EXPR}},
      {"sorted-extremum",         Severity::Warning, true,  {INDEX_EXPR}},
      {"length-findall",          Severity::Warning, true,  {CALL_EXPR}},
      {"fixed-regex",             Severity::Warning, true,  {CALL_EXPR}},
      {"comparison-negation",     Severity::Warning, true,  {UNARY_EXPR}},
      {"length-zero",             Severity::Warning, true,  {BINARY_EXPR}},
      {"redundant-boolean",       Severity::Warning, true,  {BINARY_EXPR, TERNARY_EXPR}},
      {"string-boundary",         Severity::Warning, true,  {CALL_EXPR}},
      {"unnecessary-nesting",     Severity::Warning, true,  {IF_EXPR}},
      {"test-isa-call",           Severity::Warning, true,  {MACRO_CALL}},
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
// Every rule that offers fixes has its cases here, one for each safety.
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

// The documentation's list of rules tells each rule's fixes from what the
// rule declares: the declaration must be what the fixes of the cases show.
TEST(RuleFacts, FixOffersMatchTheFixesReported) {
  const std::vector<FixCase> cases = fix_cases();
  for (const auto& rule : rule_registry()) {
    SCOPED_TRACE(std::string(rule->id()));
    bool safe = false;
    bool unsafe = false;
    for (const FixCase& c : cases) {
      if (c.rule != rule->id()) continue;
      (c.applicability == Applicability::Safe ? safe : unsafe) = true;
    }
    FixOffer shown = safe && unsafe ? FixOffer::SafeOrUnsafe
                     : safe         ? FixOffer::Safe
                     : unsafe       ? FixOffer::Unsafe
                                    : FixOffer::None;
    EXPECT_EQ(rule->fix_offer(), shown);
  }
}

}  // namespace
}  // namespace quelm::linter::testing
