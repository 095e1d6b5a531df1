// What the rules report depends on more than the text: the Julia version
// targeted, whether an include graph was built, whether the file has a path
// and whether its names can be judged. Each case lints one source in one
// such context.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"

namespace quelm::linter::testing {
namespace {

using julia_version::JuliaVersion;
using julia_version::VersionRange;

// One source, the context it is linted in and the findings expected there. The cases are filled by
// position, so a new member belongs at the end with a default, as `deps` does; put anywhere else,
// it would shift the values of every case.
struct ContextCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  std::string_view name;
  // Owns its text because some cases join a directive with further lines; a view of such a
  // temporary string would dangle.
  std::string source;
  // The rules that run. A directive for a rule left out here is not judged:
  // `DormantWhenTheRuleIsOff` selects `outdated-suppression` alone and expects silence.
  std::vector<std::string> select;
  // Absent when no target version is known. julia-version-compat then reports nothing, and a
  // directive that names it counts as dormant, not stale.
  std::optional<VersionRange> julia_version;
  // Absent and empty mean different things: absent is a file for which no include graph was built,
  // empty is a graph that found no problem. The same `missing-include-file` directive is left
  // alone in the first context and reported as stale in the second.
  std::optional<std::vector<IncludeProblem>> include_problems;
  // False lints the source without a path. That keeps an include directive dormant even when a
  // graph is given, but a stale `unused-binding` directive is still reported.
  bool with_path = true;
  // Each entry reads line, column range, rule and message, then the help text after a bar if there
  // is one. Columns count from 1 and the second is one past the end: `public foo` has 10
  // characters and is marked `1:1-11`. An empty list demands silence.
  std::vector<std::string> findings;
  // The project's `[deps]`; absent for a file outside any project.
  std::optional<std::vector<std::string>> deps = std::nullopt;
};

// A range without an upper bound: `from(1, 6)` means 1.6.0 and up.
VersionRange from(uint32_t major, uint32_t minor) { return {JuliaVersion{major, minor, 0}, std::nullopt}; }

// Two constructs with different minimum versions, `public` at 1.11 and `as` at 1.6. A lower bound
// of 1.5 therefore gives two findings, 1.6 gives one and 1.11 gives none.
constexpr const char* NEW_SYNTAX = "public foo\nimport A as B\n";
// Shared by the open range from 1.6 and the one that ends at 1.7, which shows that the upper bound
// changes neither the finding nor its message.
const std::string PUBLIC_1_6 =
    "1:1-11 julia-version-compat: the `public` keyword requires Julia 1.11.0, but the project supports 1.6.0 and up";

// The outdated-suppression cases select the rule the directive names too.
const std::vector<std::string> OUTDATED_AND_BINDING = {"outdated-suppression", "unused-binding"};
// `y` is read on the line after its assignment, so unused-binding has nothing to report and the
// directive is stale. The text must end in a line break, because one case appends an `eval` line
// to it.
constexpr const char* STALE_BINDING_DIRECTIVE =
    "function f(x)\n    # quelm-ignore unused-binding: stale\n    y = x\n    y\nend\n";
// The range covers the comment without its indentation: 36 characters from column 5 end before
// column 41.
const std::string STALE_BINDING_FINDING =
    "2:5-41 outdated-suppression: `unused-binding` reports nothing here; this suppression is no longer needed | "
    "help: delete the directive";

// Linted under three dependency lists. Without one, nothing can be said about the import and the
// directive stays dormant; with only `LinearAlgebra` listed, the import is unresolved and the
// directive is in use; with `Frobnicate` listed, the import resolves and the directive is stale.
constexpr const char* VENDORED_IMPORT = "# quelm-ignore unresolved-import: vendored\nimport Frobnicate\n";

std::vector<ContextCase> context_cases() {
  using enum IncludeProblemKind;
  // Many cases come in pairs that keep the source and change one part of the context, so a change
  // to a shared source affects each of its contexts. Where silence is expected, the partner that
  // does report shows that the source can trigger the rule.
  return {
      // julia-version-compat reads only the lower bound.
      {"VersionBelowBoth",
       NEW_SYNTAX,
       {"julia-version-compat"},
       from(1, 5),
       std::nullopt,
       true,
       {"1:1-11 julia-version-compat: the `public` keyword requires Julia 1.11.0, but the project supports 1.5.0 and "
        "up",
        "2:8-14 julia-version-compat: renaming with `as` in `import`/`using` requires Julia 1.6.0, but the project "
        "supports 1.5.0 and up"}},
      {"VersionExactlyAtAs", NEW_SYNTAX, {"julia-version-compat"}, from(1, 6), std::nullopt, true, {PUBLIC_1_6}},
      {"VersionWithUpperBound",
       NEW_SYNTAX,
       {"julia-version-compat"},
       VersionRange{JuliaVersion{1, 6, 0}, JuliaVersion{1, 7, 0}},
       std::nullopt,
       true,
       {PUBLIC_1_6}},
      {"VersionAtPublic", NEW_SYNTAX, {"julia-version-compat"}, from(1, 11), std::nullopt, true, {}},
      {"VersionTwo", NEW_SYNTAX, {"julia-version-compat"}, from(2, 0), std::nullopt, true, {}},
      {"NoVersion", NEW_SYNTAX, {"julia-version-compat"}, std::nullopt, std::nullopt, true, {}},

      // The include rules report only what a built include graph found.
      {"IncludeWithoutGraph",
       "include(\"gone.jl\")\ninclude(\"gone.jl\")\n",
       {"missing-include-file", "include-cycle", "duplicate-include"},
       std::nullopt,
       std::nullopt,
       true,
       {}},
      {"IncludeProblemsForOtherCalls",
       "include(\"a.jl\")\n",
       {"missing-include-file", "include-cycle", "duplicate-include"},
       std::nullopt,
       std::vector<IncludeProblem>{{"b.jl", 0, Missing}, {"b.jl", 0, Cycle}, {"a.jl", 4, Duplicate}},
       true,
       {}},

      // A stale directive is reported only when its rule could have reported.
      {"StaleLineDirective",
       STALE_BINDING_DIRECTIVE,
       OUTDATED_AND_BINDING,
       std::nullopt,
       std::nullopt,
       true,
       {STALE_BINDING_FINDING}},
      {"StaleWithoutPath",
       STALE_BINDING_DIRECTIVE,
       OUTDATED_AND_BINDING,
       std::nullopt,
       std::nullopt,
       false,
       {STALE_BINDING_FINDING}},
      {"DormantWhenTheFileEvals",
       std::string(STALE_BINDING_DIRECTIVE) + "eval(:(z = 1))\n",
       OUTDATED_AND_BINDING,
       std::nullopt,
       std::nullopt,
       true,
       {}},
      {"DormantWhenAUsingIsUnknown",
       std::string("using NoSuchPackage\n") + std::string(STALE_BINDING_DIRECTIVE),
       OUTDATED_AND_BINDING,
       std::nullopt,
       std::nullopt,
       true,
       {}},
      // Base's functions cannot be confirmed past a `using` that cannot be followed.
      {"BaseCallsUnconfirmedWhenAUsingIsUnknown",
       "using NoSuchPackage\nsum(abs.(xs))\nsort(xs)[1]\nlength(findall(f, xs))\noccursin(r\"a\", s)\n",
       {"eager-broadcast", "sorted-extremum", "length-findall", "fixed-regex"},
       std::nullopt,
       std::nullopt,
       true,
       {}},
      {"DormantWhenTheRuleIsOff",
       STALE_BINDING_DIRECTIVE,
       {"outdated-suppression"},
       std::nullopt,
       std::nullopt,
       true,
       {}},
      {"StaleFileDirective",
       "# quelm-ignore-file unused-binding\nx = 1\n",
       OUTDATED_AND_BINDING,
       std::nullopt,
       std::nullopt,
       true,
       {"1:1-35 outdated-suppression: `unused-binding` reports nothing here; this suppression is no longer needed | "
        "help: delete the directive"}},
      {"UsedFileDirective",
       "# quelm-ignore-file unused-binding\nfunction f()\n    y = 1\n    2\nend\n",
       OUTDATED_AND_BINDING,
       std::nullopt,
       std::nullopt,
       true,
       {}},
      {"VersionDirectiveStaleWithAVersion",
       "# quelm-ignore julia-version-compat: old\npublic foo\n",
       {"outdated-suppression", "julia-version-compat"},
       from(1, 11),
       std::nullopt,
       true,
       {"1:1-41 outdated-suppression: `julia-version-compat` reports nothing here; this suppression is no longer "
        "needed | help: delete the directive"}},
      {"VersionDirectiveDormantWithoutOne",
       "# quelm-ignore julia-version-compat: old\npublic foo\n",
       {"outdated-suppression", "julia-version-compat"},
       std::nullopt,
       std::nullopt,
       true,
       {}},
      {"IncludeDirectiveStaleWithAGraph",
       "# quelm-ignore missing-include-file: old\nx = 1\n",
       {"outdated-suppression", "missing-include-file"},
       std::nullopt,
       std::vector<IncludeProblem>{},
       true,
       {"1:1-41 outdated-suppression: `missing-include-file` reports nothing here; this suppression is no longer "
        "needed | help: delete the directive"}},
      {"IncludeDirectiveDormantWithoutGraph",
       "# quelm-ignore missing-include-file: old\nx = 1\n",
       {"outdated-suppression", "missing-include-file"},
       std::nullopt,
       std::nullopt,
       true,
       {}},
      // unresolved-import judges nothing without the project's `[deps]`: a
      // directive kept for the package lint is not deleted by a standalone one.
      {"ImportDirectiveDormantWithoutDeps",
       VENDORED_IMPORT,
       {"outdated-suppression", "unresolved-import"},
       std::nullopt,
       std::nullopt,
       true,
       {}},
      {"ImportDirectiveUsedWithDeps",
       VENDORED_IMPORT,
       {"outdated-suppression", "unresolved-import"},
       std::nullopt,
       std::nullopt,
       true,
       {},
       std::vector<std::string>{"LinearAlgebra"}},
      {"ImportDirectiveStaleWithDeps",
       VENDORED_IMPORT,
       {"outdated-suppression", "unresolved-import"},
       std::nullopt,
       std::nullopt,
       true,
       {"1:1-43 outdated-suppression: `unresolved-import` reports nothing here; this suppression is no longer "
        "needed | help: delete the directive"},
       std::vector<std::string>{"Frobnicate"}},
      {"IncludeDirectiveDormantWithoutPath",
       "# quelm-ignore missing-include-file: old\nx = 1\n",
       {"outdated-suppression", "missing-include-file"},
       std::nullopt,
       std::vector<IncludeProblem>{},
       false,
       {}},

      // Without complete names no `error` call is known to be Base's: only
      // regions without one are judged.
      {"UnreachableWithUnknownUsing",
       "using NoSuchPackage\nfunction f()\n    error(\"x\")\n    1\nend\nfunction g()\n    return 1\n    2\nend\n",
       {"unreachable-code"},
       std::nullopt,
       std::nullopt,
       true,
       {"8:5-6 unreachable-code: unreachable code: no path of execution reaches this statement"}},
      {"KwargTypeWithUnknownUsing",
       "using NoSuchPackage\nf(; x::Int = 1.0) = x\n",
       {"kwarg-default-mismatch"},
       std::nullopt,
       std::nullopt,
       true,
       {}},
      // A default that spans lines is not quoted in the one-line message.
      {"KwargDefaultOverLines",
       "f(; s::Symbol = \"\"\"\n    a\n    \"\"\") = s\n",
       {"kwarg-default-mismatch"},
       std::nullopt,
       std::nullopt,
       true,
       {"1:5-34 kwarg-default-mismatch: keyword argument `s` is declared `::Symbol`, but its default has type "
        "`String` | help: a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a "
        "`MethodError`"}},
      // The file's own binding is known whatever the `using`s bring.
      {"ShadowWithUnknownUsing",
       "using NoSuchPackage\nlength = 3\nlength(xs)\n",
       {"shadowed-base-name"},
       std::nullopt,
       std::nullopt,
       true,
       {"3:1-7 shadowed-base-name: `length` here is this file's own binding, not Base's `length`"}},

      // The blanket file directive silences everything but findings about itself.
      {"BlanketFileDirective",
       "# quelm-ignore-file\nx = 1  # quelm-ignore\n",
       {"blanket-suppression", "unexplained-suppression"},
       std::nullopt,
       std::nullopt,
       true,
       {"1:1-20 blanket-suppression: suppression names no rule; it silences every rule in this file | help: name the "
        "rule: `# quelm-ignore <rule>: <reason>`",
        "1:1-20 unexplained-suppression: suppression states no reason | help: add one: `# quelm-ignore <rule>: "
        "<reason>`"}},
  };
}

// Carries no state of its own. Each case runs as a separate test, so one failure does not stop the
// others and a single case can be picked with a filter.
class RuleContext : public ::testing::TestWithParam<ContextCase> {};

TEST_P(RuleContext, GivesItsFindings) {
  const ContextCase& c = GetParam();
  // Filled by position, so the values must follow the member order of `FixtureSetup`. The `{}` and
  // `nullopt` hold the places between the path flag and `deps` and are the same for every case.
  FixtureSetup setup{c.select, c.julia_version, c.include_problems, c.with_path, {}, std::nullopt, c.deps};
  std::vector<Diagnostic> found = lint_fixture("case.jl", c.source, setup);
  // The whole list is compared, so an extra, missing or reordered finding fails the case just as a
  // wrong message does.
  EXPECT_EQ(describe_findings(c.source, found), c.findings);
}

INSTANTIATE_TEST_SUITE_P(Lint, RuleContext, ::testing::ValuesIn(context_cases()),
                         [](const ::testing::TestParamInfo<ContextCase>& info) {
                           // Without this function GoogleTest would number the cases, and
                           // inserting one would rename all that follow. With it a test is called,
                           // for example, `Lint/RuleContext.GivesItsFindings/VersionTwo`.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quelm::linter::testing
