// The documentation examples of the rules, linted as the documentation shows
// them: each must give exactly the findings its caption promises, which the
// rule's examples file, tests/data/lint/<rule>.examples.txt, writes down.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"
#include "linter/include_graph.hpp"
#include "linter/registry.hpp"
#include "rule_examples_file.hpp"
#include "support/temp_tree.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter::testing {
namespace {

namespace fs = std::filesystem;

// Lints one example under the rule alone, in the context its section describes. The caller must
// have checked that `section.example` is within the rule's examples, as it is used as an index
// here.
std::vector<Diagnostic> lint_example(const Rule& rule, const ExampleSection& section) {
  std::string_view code = rule.examples()[section.example].code;
  FixtureSetup setup;
  setup.select = {std::string(rule.id())};
  setup.julia_version = rule.example_julia_version();
  setup.libraries = section.libraries;
  if (!rule.example_project_deps().empty())
    setup.deps.emplace(rule.example_project_deps().begin(), rule.example_project_deps().end());
  fs::path path = "example.jl";
  // Declared outside the branch so that it lives until the lint call returns, since `path` may
  // point into it.
  quelm::testing::TempTree folder;
  if (section.in_folder) {
    path = folder.file("example.jl", code);
    syntax::ParseResult parsed = syntax::parse_source(code);
    IncludeGraph graph = build_include_graph(std::array{IncludeGraphEntry{path, parsed.root}});
    std::span<const IncludeProblem> problems = graph.problems_of(path);
    // The problems are copied into the setup because `graph`, which the span comes from, ends with
    // this block.
    setup.include_problems.emplace(problems.begin(), problems.end());
  }
  return lint_fixture(path, code, setup);
}

class RuleExamples : public ::testing::TestWithParam<std::string_view> {};

TEST_P(RuleExamples, GiveTheFindingsTheirCaptionsPromise) {
  RuleList rules = rule_registry();
  const Rule* rule = rule_by_id(rules, GetParam());
  ASSERT_NE(rule, nullptr);
  fs::path path = rule_examples_path(rule->id());
  Result<RuleExamplesFile> file = read_rule_examples_file(path);
  ASSERT_TRUE(file) << file.error();
  // One flag per documented example; several sections may set the same one.
  std::vector<bool> checked(rule->examples().size(), false);
  for (const ExampleSection& section : file->sections) {
    SCOPED_TRACE(path.string() + ":" + std::to_string(section.line) + ": example " + std::to_string(section.example));
    // Must precede the two uses of the index below; a failure ends the test for this rule.
    ASSERT_LT(section.example, rule->examples().size()) << "the rule has no such example";
    checked[section.example] = true;
    std::vector<Diagnostic> found = lint_example(*rule, section);
    // The lists must match in full and in order, so a section without finding lines demands that
    // the example gives none.
    EXPECT_EQ(describe_findings(rule->examples()[section.example].code, found), section.findings);
  }
  // Catches the opposite gap to the range check above: an example the rule documents but no
  // section covers.
  for (size_t index = 0; index < checked.size(); ++index)
    EXPECT_TRUE(checked[index]) << path << " has no section `example " << index << "`";
}

// Makes one test per rule id, so a failing rule shows up under its own name.
INSTANTIATE_TEST_SUITE_P(Lint, RuleExamples, ::testing::ValuesIn(rule_ids()),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           return rule_test_name(info.param);
                         });

}  // namespace
}  // namespace quelm::linter::testing
