/*
 * Checks the Markdown report built from failed debug checks. Each entry shows either an error
 * message or a short diff that starts where its two texts first differ, so the line finder is
 * tested first and the rendered reports rely on its numbers. The expected reports are spelled out
 * in full where they are short and assembled in loops where the cut after forty lines matters.
 */
#include "cli/debug_report.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace quelm::cli;

namespace {

// "{prefix}1\n" to "{prefix}{count}\n".
std::string numbered_lines(const std::string& prefix, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += prefix + std::to_string(i) + "\n";
  return text;
}

}  // namespace

TEST(DebugReport, FirstDifferingLine) {
  struct Case {
    std::string left, right;
    uint64_t line;
  } cases[] = {
      {"", "", 1},
      {"a\nb\n", "a\nb\n", 3},
      {"a\nb", "a\nb\n", 3},        // a last line without "\n" counts
      {"a\r\nb\r\n", "a\nb\n", 3},  // line ends do not count
      {"a\nb\n", "a\nc\n", 2},
      {"a\n", "a\nb\n", 2},  // one side runs out
      {"a\n\nb\n", "a\nb\n", 2},
      {"a\rb\n", "a\nb\n", 1},  // a lone "\r" stays in its line
      {"a\r", "a", 1},
  };
  for (const Case& c : cases) {
    // Equal texts give the line after their last one: two lines give 3, and two empty texts give
    // 1. Both orders are tried because the answer must not depend on which side is longer.
    EXPECT_EQ(first_differing_line(c.left, c.right), c.line) << c.left << "|" << c.right;
    EXPECT_EQ(first_differing_line(c.right, c.left), c.line) << c.right << "|" << c.left;
  }
}

TEST(DebugReport, NoFailureEndsAfterTheSummary) {
  EXPECT_EQ(render_debug_report(DebugCheck::Losslessness, 7, {}),
            "# Debug-format regression report\n\n"
            "- Checks: `losslessness`\n- Files checked: 7\n- Failures: 0\n\n"
            "All checks passed.\n");
}

TEST(DebugReport, EntriesShowTheErrorOrWhereTheTextsPart) {
  std::vector<ReportEntry> entries = {
      {"a.jl", {"input has 1 parse diagnostic(s); first at [4..5]: unclosed `(`", "", FailureKind::FormatError}},
      {"b.jl", {"x\ny\n", "z\ny\n", FailureKind::Losslessness}},
      {"src/c.jl", {numbered_lines("l", 10), numbered_lines("l", 9) + "L10\n", FailureKind::Idempotency}},
      // Only the line ends differ: the start is past the last line and no
      // side has a line left to show.
      {"d.jl", {"a\r\nb\r\n", "a\nb\n", FailureKind::Losslessness}},
  };
  EXPECT_EQ(render_debug_report(DebugCheck::All, 4, entries),
            "# Debug-format regression report\n\n"
            "- Checks: `all`\n- Files checked: 4\n- Failures: 4\n\n"
            "## Failures\n\n"
            "### 1. `a.jl` (format-error)\n\n"
            "- Error: input has 1 parse diagnostic(s); first at [4..5]: unclosed `(`\n\n"
            "### 2. `b.jl` (losslessness)\n\n"
            "- Approx. diff start line: 1\n\n"
            "```diff\n-x\n-y\n+z\n+y\n```\n\n"
            "### 3. `src/c.jl` (idempotency)\n\n"
            "- Approx. diff start line: 10\n\n"
            "```diff\n l7\n l8\n l9\n-l10\n+L10\n```\n\n"
            "### 4. `d.jl` (losslessness)\n\n"
            "- Approx. diff start line: 3\n\n"
            "```diff\n a\n b\n```\n\n");
}

TEST(DebugReport, EachSideIsCutAfterFortyLines) {
  // 41 lines from the start on the left, exactly 40 on the right.
  std::vector<ReportEntry> entries = {
      {"e.jl", {"same\n" + numbered_lines("x", 41), "same\n" + numbered_lines("y", 40), FailureKind::Idempotency}}};
  // The equal first line puts the start at 2. The left side has one line too many, so x41 gives
  // way to the truncation mark, while the right side fits exactly and gets none.
  std::string report = render_debug_report(DebugCheck::Idempotency, 1, entries);
  std::string expected = "- Approx. diff start line: 2\n\n```diff\n same\n";
  for (int i = 1; i <= 40; ++i) expected += "-x" + std::to_string(i) + "\n";
  expected += "- [truncated]\n";
  for (int i = 1; i <= 40; ++i) expected += "+y" + std::to_string(i) + "\n";
  expected += "```\n\n";
  ASSERT_NE(report.find("### 1. `e.jl` (idempotency)\n\n"), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with(expected)) << report;
}
