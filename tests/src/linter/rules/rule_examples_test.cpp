// The documentation examples of the rules, linted as the documentation shows
// them: each must give exactly the findings its caption promises.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"
#include "linter/include_graph.hpp"
#include "linter/registry.hpp"
#include "support/temp_tree.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter::testing {
namespace {

namespace fs = std::filesystem;

struct ExampleCase {
  std::string_view rule;
  size_t example = 0;
  // Whether the example is linted as `example.jl` in a folder of its own,
  // with the include graph of that file.
  bool in_folder = false;
  std::vector<std::string> findings;
};

const Rule& find_rule(const RuleList& rules, std::string_view id) {
  for (const auto& rule : rules) {
    if (rule->id() == id) return *rule;
  }
  throw std::runtime_error("no rule " + std::string(id));
}

std::vector<ExampleCase> example_cases() {
  // clang-format off
  return {
      {"unused-binding", 0, false, {"2:5-8 unused-binding: local variable `tmp` is assigned but never used"}},
      {"unused-import", 0, false, {"1:13-21 unused-import: `sortperm` is imported but never used"}},
      {"unused-argument", 0, false, {"1:19-25 unused-argument: function argument `factor` is never used"}},
      {"unused-type-parameter", 0, false, {"1:22-23 unused-type-parameter: type parameter `T` is never used"}},
      {"break-outside-loop", 0, false, {"3:9-14 break-outside-loop: `break` outside of a `for` or `while` loop"}},
      {"break-outside-loop", 1, false, {"3:9-17 break-outside-loop: `continue` outside of a `for` or `while` loop"}},
      {"missing-include-file", 0, true,
       {"1:9-21 missing-include-file: included file \"missing.jl\" does not exist"}},
      {"include-cycle", 0, true,
       {"1:9-21 include-cycle: include cycle: \"example.jl\" transitively includes this file"}},
      {"duplicate-include", 0, true,
       {"2:9-18 duplicate-include: duplicate include: \"util.jl\" is already included earlier in this file"}},
      {"julia-version-compat", 0, false,
       {"2:1-11 julia-version-compat: the `public` keyword requires Julia 1.11.0, but the project supports 1.0.0 "
        "and up",
        "3:8-14 julia-version-compat: renaming with `as` in `import`/`using` requires Julia 1.6.0, but the project "
        "supports 1.0.0 and up"}},
      {"assignment-in-condition", 0, false,
       {"1:4-9 assignment-in-condition: assignment used as a condition; did you mean `==`?"}},
      {"nothing-comparison", 0, false,
       {"1:4-16 nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`"}},
      {"missing-comparison", 0, false,
       {"1:4-16 missing-comparison: comparison against `missing` by value is always `missing`; use `ismissing` or "
        "`===`"}},
      {"constant-condition", 0, false, {"1:4-8 constant-condition: this condition is always `true`"}},
      {"constant-condition", 1, false, {"1:6-11 constant-condition: `&&` has a constant `false` operand"}},
      {"index-from-length", 0, false,
       {"1:10-21 index-from-length: iterate `eachindex(x)` instead of `1:length(x)`"}},
      {"index-from-length", 1, false,
       {"1:10-13 index-from-length: iterating a numeric literal runs the loop body once; did you mean a range?"}},
      {"discouraged-function", 0, false,
       {"2:5-7 discouraged-function: `cd` is discouraged: use the `cd(f, dir)` do-block form so the working "
        "directory is restored",
        "3:5-9 discouraged-function: `exit` is discouraged: let the caller decide when the process ends"}},
      {"typeof-comparison", 0, false,
       {"1:4-24 typeof-comparison: `typeof(x) == T` matches only the exact type; use `x isa T`, which includes "
        "subtypes"}},
      {"test-bare-expression", 0, false,
       {"2:7-13 test-bare-expression: this assertion has no comparison or predicate"}},
      {"misnamed-suppression", 0, false,
       {"1:16-31 misnamed-suppression: `unused-bindings` is not a quelm rule; this suppresses nothing"}},
      {"blanket-suppression", 0, false,
       {"1:1-36 blanket-suppression: suppression names no rule; it silences every rule in this file | help: name "
        "the rule: `# quelm-ignore <rule>: <reason>`"}},
      {"unexplained-suppression", 0, false,
       {"1:1-30 unexplained-suppression: suppression states no reason | help: add one: `# quelm-ignore <rule>: "
        "<reason>`"}},
      {"outdated-suppression", 0, false,
       {"4:1-55 outdated-suppression: suppression has nothing after it to apply to | help: delete the directive"}},
  };
  // clang-format on
}

TEST(RuleExamples, GiveTheFindingsTheirCaptionsPromise) {
  RuleList rules = rule_registry();
  for (const ExampleCase& c : example_cases()) {
    SCOPED_TRACE(std::string(c.rule) + " example " + std::to_string(c.example));
    const Rule& rule = find_rule(rules, c.rule);
    ASSERT_LT(c.example, rule.examples().size());
    std::string_view code = rule.examples()[c.example].code;
    FixtureSetup setup;
    setup.select = {std::string(c.rule)};
    setup.julia_version = rule.example_julia_version();
    fs::path path = "example.jl";
    quelm::testing::TempTree folder;
    if (c.in_folder) {
      path = folder.file("example.jl", code);
      syntax::ParseResult parsed = syntax::parse_source(code);
      IncludeGraph graph = build_include_graph(std::array{IncludeGraphEntry{path, parsed.root}});
      std::span<const IncludeProblem> problems = graph.problems_of(path);
      setup.include_problems.emplace(problems.begin(), problems.end());
    }
    std::vector<Diagnostic> found = lint_fixture(path, code, setup);
    EXPECT_EQ(describe_findings(code, found), c.findings);
  }
}

TEST(RuleExamples, EveryExampleOfEveryRuleIsChecked) {
  std::vector<ExampleCase> cases = example_cases();
  for (const auto& rule : rule_registry()) {
    for (size_t index = 0; index < rule->examples().size(); ++index) {
      bool checked =
          std::ranges::any_of(cases, [&](const ExampleCase& c) { return c.rule == rule->id() && c.example == index; });
      EXPECT_TRUE(checked) << rule->id() << " example " << index;
    }
  }
}

}  // namespace
}  // namespace quelm::linter::testing
