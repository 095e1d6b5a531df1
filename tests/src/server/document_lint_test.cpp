// The diagnostics of a document's text: syntax errors alone when there are
// any, else the lint findings of the plain rule set.

#include "ide/diagnostics/document_lint.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "config/settings.hpp"
#include "server/documents/config_state.hpp"
#include "support/temp_tree.hpp"

using namespace quelm;
using namespace quelm::server;
using namespace quelm::ide;
using quelm::protocol::LspDiagnostic;
using quelm::protocol::LspRange;
using text::PositionEncoding;

namespace {

const LintConfig& default_lint() {
  static const ConfigState state;
  return *state.default_config()->lint;
}

TEST(DocumentLint, SyntaxErrorsHideTheFindings) {
  // `y` is unused, but the missing `end` is all that is reported.
  std::optional<std::vector<LspDiagnostic>> got =
      document_diagnostics("function f()\n  y = 1\n", default_lint(), PositionEncoding::Utf16, std::nullopt);
  ASSERT_TRUE(got);
  ASSERT_FALSE(got->empty());
  for (const LspDiagnostic& diagnostic : *got) {
    EXPECT_EQ(diagnostic.severity, 1);
    EXPECT_EQ(diagnostic.code, std::nullopt);
  }
  EXPECT_TRUE(lint_document_text("function f()\n  y = 1\n", default_lint()).empty());
}

TEST(DocumentLint, FindingsOfACleanParse) {
  std::optional<std::vector<LspDiagnostic>> got = document_diagnostics(
      "function f()\n  😀 = 1\n  y = 1\nend\n", default_lint(), PositionEncoding::Utf16, std::nullopt);
  ASSERT_TRUE(got);
  auto unused = std::find_if(got->begin(), got->end(), [](const LspDiagnostic& d) {
    return d.code == "unused-binding" && d.range.start.line == 2;
  });
  ASSERT_NE(unused, got->end());
  EXPECT_EQ(unused->range, (LspRange{{2, 2}, {2, 3}}));
  EXPECT_TRUE(unused->unnecessary);
  EXPECT_TRUE(document_diagnostics("", default_lint(), PositionEncoding::Utf16, std::nullopt)->empty());
}

// As `quelm lint` of the one file: an import that only an included file uses
// is used. Without a file (a URI that is no file URI) nothing can be read.
TEST(DocumentLint, WhatIncludedFilesUseCounts) {
  quelm::testing::TempTree tree;
  tree.file("src/part.jl", "g() = helper()\n");
  std::string root = "module M\nusing Base: helper\ninclude(\"part.jl\")\nend\n";
  auto unused = [&](const std::optional<std::filesystem::path>& file) {
    std::vector<linter::Diagnostic> found = lint_document_text(root, default_lint(), file);
    return std::count_if(found.begin(), found.end(),
                         [](const linter::Diagnostic& d) { return d.rule == "unused-import"; });
  };
  EXPECT_EQ(unused(tree / "src/M.jl"), 0);
  EXPECT_EQ(unused(std::nullopt), 1);
}

TEST(DocumentLint, ASupersededLintGivesNothing) {
  std::atomic<bool> superseded{true};
  EXPECT_EQ(document_diagnostics("y = 1\n", default_lint(), PositionEncoding::Utf16, std::nullopt, &superseded),
            std::nullopt);
}

}  // namespace
