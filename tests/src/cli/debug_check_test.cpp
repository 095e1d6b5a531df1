/*
 * Runs the losslessness and idempotency checks on source text in memory and looks at what the
 * report keeps. A check that ran without trouble leaves its texts in an optional pass, a check
 * that was not asked for leaves it empty, and trouble is listed as a failure.
 */
#include "cli/debug_check.hpp"

#include <gtest/gtest.h>

#include "formatter/format.hpp"

using namespace quelm::cli;

namespace {

const quelm::format::FormatOptions OPTIONS{92, 4, quelm::format::LineEnding::Auto};

}  // namespace

TEST(DebugCheck, ACleanFileKeepsThePassesOfTheChecksThatRan) {
  const std::string text = "f(x)  =  x\n\n\n\ng(y) = y\n";
  FileCheckReport all = debug_check_file(text, OPTIONS, DebugCheck::All);
  EXPECT_TRUE(all.failures.empty());
  // The lines below dereference both optionals, so the test must stop here if either is empty.
  ASSERT_TRUE(all.losslessness && all.idempotency);
  EXPECT_EQ(all.losslessness->parsed, text);
  EXPECT_EQ(all.idempotency->input, text);
  EXPECT_EQ(all.idempotency->once, *quelm::format::format_source(text, OPTIONS));
  EXPECT_EQ(all.idempotency->twice, all.idempotency->once);

  EXPECT_FALSE(debug_check_file(text, OPTIONS, DebugCheck::Losslessness).idempotency);
  EXPECT_FALSE(debug_check_file(text, OPTIONS, DebugCheck::Idempotency).losslessness);
}

TEST(DebugCheck, ParseErrorsOfTheInputAreAFormatErrorOfTheIdempotencySideOnly) {
  const std::string text = "x = (1 +\ny = ]\n";
  // Losslessness only asks whether the parsed tree gives the input back, and broken code can do
  // that too.
  FileCheckReport lossless = debug_check_file(text, OPTIONS, DebugCheck::Losslessness);
  EXPECT_TRUE(lossless.failures.empty());

  for (DebugCheck checks : {DebugCheck::All, DebugCheck::Idempotency}) {
    FileCheckReport report = debug_check_file(text, OPTIONS, checks);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].kind, FailureKind::FormatError);
    EXPECT_TRUE(report.failures[0].left.starts_with("input has ")) << report.failures[0].left;
    EXPECT_NE(report.failures[0].left.find(" parse diagnostic(s); first at ["), std::string::npos);
    EXPECT_EQ(report.failures[0].right, "");
    EXPECT_FALSE(report.idempotency);
    // The format error costs only the idempotency pass; under All the losslessness pass is still
    // kept beside it.
    EXPECT_EQ(report.losslessness.has_value(), checks == DebugCheck::All);
  }
}
