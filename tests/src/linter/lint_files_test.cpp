/*
 * Lints small Julia trees written to a temporary folder and checks what comes back: a kind, a
 * count and diagnostics for each file, or a single error for the whole run. The tests that need
 * files share one helper, which lints the tree's root with default settings, filter and project.
 * The success test compares results with its table by index, so it depends on the order of the
 * results. The last test writes no files and checks just the text made from input errors.
 */
#include "linter/lint_files.hpp"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

// Gives the root folder as the one path, so finding the files in it is part of what is tested.
Expected<LintFilesOutcome, LintInputError> lint_folder(const quelm::testing::TempTree& tree) {
  static const config::Settings settings;
  static const discovery::ExcludeFilter filter;
  static const ProjectContext project;
  std::vector<fs::path> paths = {tree.root()};
  return lint_files(LintFilesRequest{paths, &settings, &filter, std::nullopt, &project});
}

TEST(LintFiles, KindsCountsAndInputOrder) {
  quelm::testing::TempTree tree;
  tree.file("a_clean.jl", "f(x) = x\n");
  tree.file("b_unused.jl", "function f()\n    y = 2\n    return 1\nend\n");
  tree.file("c_suppressed.jl", "function f()\n    # quelm-ignore unused-binding: kept\n    y = 2\n    return 1\nend\n");
  tree.file("d_broken.jl", "f(\ng(\n");
  tree.file("e_include.jl", "include(\"gone.jl\")\n");
  auto outcome = lint_folder(tree);
  ASSERT_TRUE(outcome);
  ASSERT_EQ(outcome->results.size(), 5u);
  EXPECT_EQ(outcome->files_checked, 5u);
  struct Expected {
    const char* file;
    FileLintKind kind;
    uint64_t count;
    std::vector<std::string_view> rules;
  };
  // c_suppressed.jl has the same unused `y` as b_unused.jl, so the ignore comment alone makes it
  // clean. The d_broken.jl row copies the actual count, which makes its comparison in the loop
  // hold by itself; the bounds on that count come after the loop.
  const std::vector<Expected> expected = {
      {"a_clean.jl", FileLintKind::Clean, 0, {}},
      {"b_unused.jl", FileLintKind::RuleDiagnostics, 1, {"unused-binding"}},
      {"c_suppressed.jl", FileLintKind::Clean, 0, {}},
      {"d_broken.jl", FileLintKind::SyntaxErrors, outcome->results[3].count, {}},
      {"e_include.jl", FileLintKind::RuleDiagnostics, 1, {"missing-include-file"}},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    const FileLintResult& result = outcome->results[i];
    EXPECT_EQ(result.path, tree / expected[i].file);
    EXPECT_EQ(result.kind, expected[i].kind) << expected[i].file;
    EXPECT_EQ(result.count, expected[i].count) << expected[i].file;
    if (result.kind == FileLintKind::SyntaxErrors) continue;
    std::vector<std::string_view> rules;
    for (const Diagnostic& diagnostic : result.diagnostics) rules.push_back(diagnostic.rule);
    EXPECT_EQ(rules, expected[i].rules) << expected[i].file;
  }
  // Syntax errors: one error-level diagnostic each, in position order (the
  // parser records an unclosed call after what it met inside), with the path;
  // no rule diagnostic, and they are not in the rule count.
  const FileLintResult& broken = outcome->results[3];
  EXPECT_GE(broken.count, 2u);
  ASSERT_EQ(broken.diagnostics.size(), broken.count);
  // This text must stay identical to that of d_broken.jl, because its parse errors are the
  // reference for the file's diagnostics.
  std::vector<syntax::ParseError> errors = syntax::parse_source("f(\ng(\n").errors;
  // Sorts by start, then end; errors with equal ranges keep the parser's order.
  std::ranges::stable_sort(errors, {},
                           [](const syntax::ParseError& error) { return std::pair(error.start, error.end); });
  ASSERT_EQ(errors.size(), broken.diagnostics.size());
  for (size_t i = 0; i < errors.size(); ++i) {
    const Diagnostic& diagnostic = broken.diagnostics[i];
    EXPECT_EQ(diagnostic.range, (DiagnosticRange{errors[i].start, errors[i].end}));
    EXPECT_EQ(diagnostic.message.body, errors[i].message);
    EXPECT_EQ(diagnostic.rule, PARSE_ERROR_RULE);
    EXPECT_EQ(diagnostic.message.name, "parse-error");
    EXPECT_EQ(diagnostic.severity, Severity::Error);
    EXPECT_EQ(diagnostic.path, tree / "d_broken.jl");
  }
  EXPECT_EQ(outcome->rule_diagnostic_count, 2u);
}

TEST(LintFiles, OneUnreadableFileFailsTheRun) {
  quelm::testing::TempTree tree;
  tree.file("a.jl", "x = 1\n");
  // The byte C3 opens a two-byte UTF-8 sequence, but a quote follows it, so this file is not valid
  // UTF-8. The good files on both sides of it do not rescue the run.
  tree.file("b.jl", "x = \"\xc3\"\n");
  tree.file("c.jl", "y = 1\n");
  auto outcome = lint_folder(tree);
  ASSERT_FALSE(outcome);
  const auto* read = std::get_if<LintReadError>(&outcome.error());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->path, tree / "b.jl");
  EXPECT_EQ(fmt_lint_input_error(outcome.error()), "failed to read " + (tree / "b.jl").string() + ": " + read->reason);
}

TEST(LintFiles, InputErrorTexts) {
  // The byte FF cannot occur in UTF-8; the message must show it as U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(fmt_lint_input_error(LintReadError{"a\xff.jl", "No such file or directory"}),
            "failed to read a\xef\xbf\xbd.jl: No such file or directory");
  discovery::DiscoveryError walk{discovery::DiscoveryError::Walk{"gone", "No such file or directory"}};
  EXPECT_EQ(fmt_lint_input_error(walk), discovery::fmt_discovery_error(walk));
}

}  // namespace
}  // namespace quelm::linter
