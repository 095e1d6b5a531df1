#pragma once
// Lint fixtures: a Julia file whose comments state what linting it gives.
//
//   # fixture: select unused-binding outdated-suppression   the rules run (default: the file's rule)
//   # fixture: julia-version 1.0.0                           the lowest version targeted
//   # fixture: include-problem missing 0 gone.jl             an include graph holding this problem
//                                                            (missing, cycle, duplicate, not-regular)
//   # fixture: include-graph                                 an include graph without problems
//   # fixture: no-path                                       linted as text without a path
//   # fixture: library Dep                                   a package of the hand-built library, from
//                                                            tests/data/lint/library/Dep.jl (Base and
//                                                            Core replace the built-in ones)
//   # fixture: package Pkg                                   the file is the root of the workspace package Pkg
//   # fixture: package Pkg tokenize.jl                       ... whose entry file includes, before it, the
//                                                            files of tests/data/lint/included named
//   # fixture: deps LinearAlgebra                            the dependencies its project declares
//   tmp = x + 1
//   # ^^^ unused-binding: local variable `tmp` is assigned but never used
//   # help: the expected suggestion, when the finding has one
//
// The carets mark the span on the nearest line above that is no expectation;
// a "#" directly followed by a caret counts as the first marked column, so
// `#^^^` marks a span that starts where the "#" stands. Every finding must
// be expected, and every expectation found. The fixes of all findings,
// applied together, must give `<rule>.fixed.jl` beside the fixture.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "julia_version/julia_version.hpp"
#include "linter/diagnostic.hpp"
#include "linter/include_problem.hpp"
#include "linter/registry.hpp"

namespace quelm::linter {

// Test failures name the offer: "none", "safe", "unsafe" or "safe or unsafe".
void PrintTo(FixOffer offer, std::ostream* out);

}  // namespace quelm::linter

namespace quelm::linter::testing {

struct Expectation {
  DiagnosticRange range;
  std::string rule;
  std::string message;
  std::optional<std::string> help;
};

struct FixtureSetup {
  std::vector<std::string> select;
  std::optional<julia_version::VersionRange> julia_version;
  std::optional<std::vector<IncludeProblem>> include_problems;
  bool with_path = true;
  // The hand-built library: each package's body is a file of
  // tests/data/lint/library; without any, the built-in Base and Core.
  std::vector<std::string> libraries;
  // The package whose root the fixture is; standalone when absent.
  std::optional<std::string> package;
  std::optional<std::vector<std::string>> deps;
  // Files of tests/data/lint/included that the package's entry file includes.
  std::vector<std::string> package_files = {};
  // The package's extensions: each a name and the body of its module.
  std::vector<std::pair<std::string, std::string>> extensions = {};
  // The other workspace packages: each a name and the body of its root module.
  std::vector<std::pair<std::string, std::string>> workspace = {};
};

struct Fixture {
  FixtureSetup setup;
  std::vector<Expectation> expectations;
};

// Fails with "line N: ..." on a malformed header or expectation.
Result<Fixture> read_fixture(std::string_view text, std::string_view rule);

// One line per finding, `3:5-8 rule: message | help: ...`, line and columns
// counted from 1, in the order given.
std::vector<std::string> describe_findings(std::string_view text, const std::vector<Diagnostic>& diagnostics);
std::vector<std::string> describe_expectations(std::string_view text, const std::vector<Expectation>& expected);

// The text with every fix of the diagnostics applied; a fix that overlaps
// one applied before it is left out.
std::string apply_all_fixes(std::string_view text, const std::vector<Diagnostic>& diagnostics);
// The same with the safe fixes only, as `--fix` applies them.
std::string apply_safe_fixes(std::string_view text, const std::vector<Diagnostic>& diagnostics);

// The fixtures' folder, tests/data/lint.
std::filesystem::path lint_fixture_folder();

// The rule of this id in the list, or null.
const Rule* rule_by_id(const RuleList& rules, std::string_view id);

// A rule id as a test name: fixed-regex gives fixed_regex.
std::string rule_test_name(std::string_view id);

// The offer of fixes of these safeties.
FixOffer fix_offer_of(bool safe, bool unsafe);

// Lints the text as the fixture's setup says.
std::vector<Diagnostic> lint_fixture(const std::filesystem::path& path, std::string_view text,
                                     const FixtureSetup& setup);

}  // namespace quelm::linter::testing
