// The diagnostics of a document's text: syntax errors alone when there are
// any, else the lint findings of the plain rule set.

#include "server/document_lint.hpp"

#include <gtest/gtest.h>

#include "config/settings.hpp"
#include "server/config_state.hpp"

using namespace quelm;
using namespace quelm::server;
using text::PositionEncoding;

namespace {

const LintConfig& default_lint() {
  static const ConfigState state;
  return *state.default_config()->lint;
}

TEST(DocumentLint, SyntaxErrorsHideTheFindings) {
  // `y` is unused, but the missing `end` is all that is reported.
  std::optional<std::vector<LspDiagnostic>> got =
      document_diagnostics("function f()\n  y = 1\n", default_lint(), PositionEncoding::Utf16);
  ASSERT_TRUE(got);
  ASSERT_FALSE(got->empty());
  for (const LspDiagnostic& diagnostic : *got) {
    EXPECT_EQ(diagnostic.severity, 1);
    EXPECT_EQ(diagnostic.code, std::nullopt);
  }
  EXPECT_TRUE(lint_document_text("function f()\n  y = 1\n", default_lint()).empty());
}

TEST(DocumentLint, FindingsOfACleanParse) {
  std::optional<std::vector<LspDiagnostic>> got =
      document_diagnostics("function f()\n  😀 = 1\n  y = 1\nend\n", default_lint(), PositionEncoding::Utf16);
  ASSERT_TRUE(got);
  auto unused = std::find_if(got->begin(), got->end(), [](const LspDiagnostic& d) {
    return d.code == "unused-binding" && d.range.start.line == 2;
  });
  ASSERT_NE(unused, got->end());
  EXPECT_EQ(unused->range, (LspRange{{2, 2}, {2, 3}}));
  EXPECT_TRUE(unused->unnecessary);
  EXPECT_TRUE(document_diagnostics("", default_lint(), PositionEncoding::Utf16)->empty());
}

TEST(DocumentLint, ASupersededLintGivesNothing) {
  std::atomic<bool> superseded{true};
  EXPECT_EQ(document_diagnostics("y = 1\n", default_lint(), PositionEncoding::Utf16, &superseded), std::nullopt);
}

}  // namespace
