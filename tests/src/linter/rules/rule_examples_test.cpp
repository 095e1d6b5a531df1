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
  // The hand-built library packages the example is linted against.
  std::vector<std::string> libraries = {};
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
      {"duplicate-argument", 0, false, {"1:21-22 duplicate-argument: argument name `x` is used more than once"}},
      {"duplicate-keyword-argument", 0, false,
       {"1:32-37 duplicate-keyword-argument: keyword argument `label` is passed more than once"}},
      {"unused-argument", 0, false, {"1:19-25 unused-argument: function argument `factor` is never used"}},
      {"undefined-name", 0, false, {"2:17-23 undefined-name: `raduis` is not defined"}},
      {"break-outside-loop", 0, false, {"3:9-14 break-outside-loop: `break` outside of a `for` or `while` loop"}},
      {"break-outside-loop", 1, false, {"3:9-17 break-outside-loop: `continue` outside of a `for` or `while` loop"}},
      {"const-local", 0, false, {"2:5-21 const-local: `const` declaration on a local variable"}},
      {"const-local", 1, false, {"2:5-21 const-local: `const` declaration on a local variable"}},
      {"global-const-in-function", 0, false,
       {"2:5-28 global-const-in-function: `global const` declaration inside a function"}},
      {"global-const-in-function", 1, false,
       {"3:9-31 global-const-in-function: `global const` declaration inside a function"}},
      {"local-const", 0, false, {"1:1-23 local-const: `local const` declaration is not supported"}},
      {"local-const", 1, false, {"2:5-27 local-const: `local const` declaration is not supported"}},
      {"noteq-definition", 0, false,
       {"1:1-3 noteq-definition: `!=` is defined as `!(==)` and should not be overloaded; define `==` instead"}},
      {"unused-type-parameter", 0, false, {"1:22-23 unused-type-parameter: type parameter `T` is never used"}},
      {"missing-include-file", 0, true,
       {"1:9-21 missing-include-file: included file \"missing.jl\" does not exist"}},
      {"include-cycle", 0, true,
       {"1:9-21 include-cycle: include cycle: \"example.jl\" transitively includes this file"}},
      {"duplicate-include", 0, true,
       {"2:9-18 duplicate-include: duplicate include: \"util.jl\" is already included earlier in this file"}},
      {"duplicate-method", 0, false,
       {"2:1-2 duplicate-method: `f` is already defined with this signature earlier in this file; the later "
        "definition replaces the earlier one"}},
      {"julia-version-compat", 0, false,
       {"2:1-11 julia-version-compat: the `public` keyword requires Julia 1.11.0, but the project supports 1.0.0 "
        "and up",
        "3:8-14 julia-version-compat: renaming with `as` in `import`/`using` requires Julia 1.6.0, but the project "
        "supports 1.0.0 and up"}},
      {"call-arity", 0, false,
       {"3:1-11 call-arity: no method of `half` takes 2 positional arguments (methods accept 1)"}},
      {"function-has-no-methods", 0, false,
       {"3:1-10 function-has-no-methods: `normalize` has no methods: every definition is a bodyless `function "
        "normalize end`"}},
      {"type-piracy", 0, false,
       {"1:6-10 type-piracy: `Base.show` commits type piracy: it extends a function this module does not own, and "
        "no argument type is owned here either"}},
      {"unresolved-import", 0, false, {"2:7-17 unresolved-import: `Frobnicate` is not a dependency of this project"}},
      {"invalid-type-declaration", 0, false,
       {"3:10-15 invalid-type-declaration: `scale` is a function, not a type: `::scale` is not a valid type "
        "declaration"}},
      // The built-in Base lists names only, which proves no absence.
      {"unresolved-docstring-reference", 0, false, {}},
      {"non-public-access", 0, false,
       {"2:1-21 non-public-access: `Base` does not export `unwrap_unionall` or declare it `public`"}},
      {"non-public-access", 1, false,
       {"1:1-19 non-public-access: `Base` does not export `@_inline_meta` or declare it `public`"}},
      {"redefined-constant", 0, false, {"2:1-10 redefined-constant: reassignment of constant `threshold`"}},
      {"redefined-constant", 1, false,
       {"2:1-6 redefined-constant: cannot define function `count`: it already has a value"}},
      {"unreachable-code", 0, false,
       {"3:5-21 unreachable-code: unreachable code: no path of execution reaches this statement"}},
      {"unreachable-code", 1, false,
       {"7:5-20 unreachable-code: unreachable code: no path of execution reaches this statement"}},
      {"kwarg-default-mismatch", 0, false,
       {"1:20-32 kwarg-default-mismatch: keyword argument `y` is declared `::Int`, but its default `1.0` has type "
        "`Float64` | help: a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a "
        "`MethodError`"}},
      {"kwarg-default-mismatch", 1, false,
       {"1:11-26 kwarg-default-mismatch: keyword argument `start` is declared `::Int8`, but its default `0` has "
        "type `Int` | help: a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a "
        "`MethodError`"}},
      {"invalid-docstring-code", 0, false,
       {"3:2-2 invalid-docstring-code: invalid Julia in documentation fence: unterminated argument list"}},
      {"docstring-argument-mismatch", 0, false,
       {"3:4-10 docstring-argument-mismatch: documented argument `raduis` is not in the attached signature"}},
      // Only a harvested Base shows what it lacks.
      {"unresolved-docstring-reference", 0, false,
       {"2:26-37 unresolved-docstring-reference: documentation reference `Base.raduis` does not resolve"},
       {"Base", "Core"}},
      {"assignment-in-condition", 0, false,
       {"1:4-9 assignment-in-condition: assignment used as a condition; did you mean `==`?"}},
      {"nothing-comparison", 0, false,
       {"1:4-16 nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`"}},
      {"missing-comparison", 0, false,
       {"1:4-16 missing-comparison: comparison against `missing` by value is always `missing`; use `ismissing` or "
        "`===`"}},
      {"constant-condition", 0, false, {"1:4-8 constant-condition: this condition is always `true`"}},
      {"constant-condition", 1, false, {"1:6-11 constant-condition: `&&` has a constant `false` operand"}},
      {"module-shadows-parent", 0, false,
       {"3:8-9 module-shadows-parent: module `A` has the same name as its parent module"}},
      {"loop-variable-shadow", 0, false,
       {"2:9-10 loop-variable-shadow: loop variable `i` shadows the enclosing loop's variable"}},
      {"loop-variable-shadow", 1, false,
       {"3:9-10 loop-variable-shadow: assignment to loop variable `i` is discarded at the next iteration"}},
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
      {"shadowed-base-name", 0, false,
       {"2:5-11 shadowed-base-name: `length` here is this file's own binding, not Base's `length`"}},
      {"shadowed-base-name", 1, false,
       {"4:5-10 shadowed-base-name: `error` here is this file's own binding, not Base's `error`"}},
      {"test-bare-expression", 0, false,
       {"2:7-13 test-bare-expression: this assertion has no comparison or predicate"}},
      {"eager-broadcast", 0, false,
       {"1:9-29 eager-broadcast: call `sum(abs, residuals)` instead of `sum(abs.(residuals))`, which materializes "
        "the broadcast result"}},
      {"eager-broadcast", 1, false,
       {"1:4-19 eager-broadcast: call `any(isnan, xs)` instead of `any(isnan.(xs))`, which materializes the "
        "broadcast result"}},
      {"sorted-extremum", 0, false,
       {"1:10-25 sorted-extremum: call `minimum(scores)` instead of `sort(scores)[1]`, which sorts the whole "
        "collection"}},
      {"sorted-extremum", 1, false,
       {"1:11-28 sorted-extremum: call `maximum(scores)` instead of `sort(scores)[end]`, which sorts the whole "
        "collection"}},
      {"length-findall", 0, false,
       {"1:5-31 length-findall: call `count(isodd, xs)` instead of `length(findall(isodd, xs))`, which builds an "
        "index vector just to count it"}},
      {"length-findall", 1, false,
       {"1:8-29 length-findall: call `count(mask)` instead of `length(findall(mask))`, which builds an index vector "
        "just to count it"}},
      {"fixed-regex", 0, false,
       {"1:13-21 fixed-regex: use the plain string `\"error\"` instead of the regex `r\"error\"`, whose pattern has "
        "no metacharacter"}},
      {"fixed-regex", 1, false,
       {"1:28-36 fixed-regex: use the plain string `\"error\"` instead of the regex `r\"error\"`, whose pattern has "
        "no metacharacter"}},
      {"fixed-regex", 2, false,
       {"1:22-27 fixed-regex: use the plain string `\"::\"` instead of the regex `r\"::\"`, whose pattern has no "
        "metacharacter"}},
      {"comparison-negation", 0, false,
       {"1:4-20 comparison-negation: write the comparison directly: `!(a == b)` is `a != b`"}},
      {"comparison-negation", 1, false,
       {"1:9-35 comparison-negation: write the comparison directly: `!(a === b)` is `a !== b`"}},
      {"length-zero", 0, false,
       {"1:4-19 length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`"}},
      {"length-zero", 1, false,
       {"1:7-24 length-zero: test `!isempty(queue)` instead of comparing `length(queue)` to `0`"}},
      {"redundant-boolean", 0, false, {"1:9-40 redundant-boolean: this conditional just yields `queue_started(q)`"}},
      {"redundant-boolean", 1, false,
       {"1:4-27 redundant-boolean: comparing to `false` is redundant: write `!isempty(queue)`"}},
      {"string-boundary", 0, false,
       {"1:4-28 string-boundary: test `startswith(name, \"Test\")` instead of matching the anchored regex "
        "`r\"^Test\"`"}},
      {"string-boundary", 1, false,
       {"1:23-45 string-boundary: test `endswith(f, \"_test\")` instead of matching the anchored regex "
        "`r\"_test$\"`"}},
      {"string-boundary", 2, false,
       {"1:18-35 string-boundary: test `startswith(\"src\")` instead of matching the anchored regex `r\"^src\"`"}},
      {"unnecessary-nesting", 0, false,
       {"1:1-14 unnecessary-nesting: this `if` only guards another `if`: write `if isopen(io) && !eof(io)`"}},
      {"test-isa-call", 0, false,
       {"2:7-34 test-isa-call: write `result isa AbstractVector` instead of calling `isa`"}},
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
    setup.libraries = c.libraries;
    if (!rule.example_project_deps().empty())
      setup.deps.emplace(rule.example_project_deps().begin(), rule.example_project_deps().end());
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
