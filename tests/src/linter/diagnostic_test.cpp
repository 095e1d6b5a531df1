/*
 * Checks what a newly made diagnostic holds, the words for severities and applicabilities, and the
 * order in which diagnostics are sorted.
 */
#include "linter/diagnostic.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::linter {
namespace {

TEST(Diagnostic, MakeFillsNameAndDefaults) {
  Diagnostic made = Diagnostic::make("unused-binding", 4, 7, "`x` is never used");
  EXPECT_EQ(made.rule, "unused-binding");
  EXPECT_EQ(made.message.name, "unused-binding");
  EXPECT_EQ(made.message.body, "`x` is never used");
  EXPECT_EQ(made.range, (DiagnosticRange{4, 7}));
  EXPECT_EQ(made.severity, Severity::Warning);
  EXPECT_FALSE(made.message.suggestion.has_value());
  EXPECT_TRUE(made.fixes.empty());
  EXPECT_FALSE(made.path.has_value());
}

TEST(Diagnostic, WordsFollowTheValues) {
  EXPECT_EQ(severity_word(Severity::Error), "error");
  EXPECT_EQ(severity_word(Severity::Hint), "hint");
  EXPECT_EQ(applicability_word(Applicability::Safe), "safe");
  EXPECT_EQ(applicability_word(Applicability::Unsafe), "unsafe");
}

// Sorted by start, end and id; the bodies tell the original order apart.
TEST(Diagnostic, SortIsByStartEndRuleAndStable) {
  // `g` starts first, at 0. Among those starting at 5, `c` ends at 8 and precedes the ones ending
  // at 9, which go by id: `length` (f), `length-findall` (b), `length-zero` (a, e). The two equal
  // entries a and e keep their input order, and `d`, starting at 6, comes last.
  std::vector<Diagnostic> list = {
      Diagnostic::make("length-zero", 5, 9, "a"), Diagnostic::make("length-findall", 5, 9, "b"),
      Diagnostic::make("b", 5, 8, "c"),           Diagnostic::make("a", 6, 6, "d"),
      Diagnostic::make("length-zero", 5, 9, "e"), Diagnostic::make("length", 5, 9, "f"),
      Diagnostic::make("z", 0, 100, "g"),
  };
  sort_diagnostics(list);
  std::string bodies;
  for (const Diagnostic& d : list) bodies += d.message.body;
  EXPECT_EQ(bodies, "gcfbaed");
}

}  // namespace
}  // namespace quelm::linter
