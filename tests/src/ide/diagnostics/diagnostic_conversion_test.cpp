// Lint findings, syntax errors and project-file checks in the client's form.

#include "ide/diagnostics/diagnostic_conversion.hpp"

#include <gtest/gtest.h>

#include "linter/render.hpp"

using namespace quelm;
using namespace quelm::ide;
using quelm::protocol::LspDiagnostic;
using quelm::protocol::LspRange;
using text::PositionEncoding;

namespace {

// The severity is set after construction, so that a case can pair its rule with whatever severity
// it wants to see converted.
linter::Diagnostic lint_finding(std::string_view rule, linter::Severity severity, uint32_t start, uint32_t end) {
  linter::Diagnostic diagnostic = linter::Diagnostic::make(rule, start, end, "the body");
  diagnostic.severity = severity;
  diagnostic.message.suggestion = "a suggestion never shown";
  return diagnostic;
}

// Three things are decided separately. The severity becomes the protocol's number, from 1 for an
// error to 4 for a hint. The documentation link depends on the rule being a shipped one. The
// unnecessary mark, which lets a client fade the code, goes with ids that begin with "unused-",
// hyphen included.
TEST(DiagnosticConversion, LintFindings) {
  struct Case {
    std::string_view rule;
    linter::Severity severity;
    uint8_t lsp_severity;
    bool linked;
    bool unnecessary;
  };
  const Case cases[] = {
      {"unused-binding", linter::Severity::Warning, 2, true, true},
      {"unused-import", linter::Severity::Error, 1, true, true},
      {"unused-argument", linter::Severity::Info, 3, true, true},
      {"length-zero", linter::Severity::Hint, 4, true, false},
      {"unused", linter::Severity::Warning, 2, false, false},        // six bytes, not a shipped id
      {"not-unused-x", linter::Severity::Warning, 2, false, false},  // "unused-" elsewhere
      {"parse-error", linter::Severity::Error, 1, false, false},     // the driver's own id
  };
  // The finding at bytes 10 to 11 is the y. Its line starts at byte 6 and the emoji takes 4 bytes
  // but 2 UTF-16 units, so y is at character 2 in UTF-16 and at 10 - 6 = 4 in UTF-8.
  std::string text = "x = 1\n😀y = 2\n";
  text::LineIndex index(text);
  for (const Case& c : cases) {
    LspDiagnostic got =
        lint_diagnostic_to_lsp(lint_finding(c.rule, c.severity, 10, 11), index, PositionEncoding::Utf16);
    EXPECT_EQ(got.severity, c.lsp_severity) << c.rule;
    EXPECT_EQ(got.code, std::string(c.rule));
    EXPECT_EQ(got.message, "the body");
    EXPECT_EQ(got.unnecessary, c.unnecessary) << c.rule;
    EXPECT_EQ(got.range, (LspRange{{1, 2}, {1, 3}})) << c.rule;
    if (c.linked)
      EXPECT_EQ(got.code_href, linter::rule_documentation_link(c.rule)) << c.rule;
    else
      EXPECT_EQ(got.code_href, std::nullopt) << c.rule;
  }
  // UTF-8 positions count bytes.
  LspDiagnostic utf8 = lint_diagnostic_to_lsp(lint_finding("length-zero", linter::Severity::Warning, 10, 11), index,
                                              PositionEncoding::Utf8);
  EXPECT_EQ(utf8.range, (LspRange{{1, 4}, {1, 5}}));
  // An end past the text clamps to the text's end.
  LspDiagnostic past = lint_diagnostic_to_lsp(lint_finding("length-zero", linter::Severity::Warning, 0, 999), index,
                                              PositionEncoding::Utf16);
  EXPECT_EQ(past.range, (LspRange{{0, 0}, {2, 0}}));
}

TEST(DiagnosticConversion, TheLinkIsTheBuildSettingAnchoredAtTheRule) {
  std::string link = linter::rule_documentation_link("length-zero");
  EXPECT_TRUE(link.ends_with("#length-zero")) << link;
  // Cutting off the anchor must leave exactly the configured address, with nothing added between
  // the two.
  EXPECT_EQ(link.substr(0, link.size() - std::string_view("#length-zero").size()), QUELM_RULES_DOC_URL);
}

TEST(DiagnosticConversion, ParseErrors) {
  std::vector<syntax::ParseError> errors = {{"unexpected `)`", 2, 3, 0}, {"missing `end`", 7, 7, 1}};
  std::vector<LspDiagnostic> got = parse_errors_to_lsp(errors, "f()\n)\nx", PositionEncoding::Utf16);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (LspDiagnostic{{{0, 2}, {0, 3}}, 1, std::nullopt, std::nullopt, "unexpected `)`", false}));
  EXPECT_EQ(got[1], (LspDiagnostic{{{2, 1}, {2, 1}}, 1, std::nullopt, std::nullopt, "missing `end`", false}));
}

TEST(DiagnosticConversion, ProjectFileChecks) {
  env::ProjectDiagnostic error{"/p/Project.toml", "expected `=`", "toml-syntax", 4, 5, env::Severity::Error};
  env::ProjectDiagnostic warning{"/p/Project.toml", "no bound", "missing-compat", 0, 2, env::Severity::Warning};
  text::LineIndex index("ab\ncd\n");
  EXPECT_EQ(project_diagnostic_to_lsp(error, index, PositionEncoding::Utf16),
            (LspDiagnostic{{{1, 1}, {1, 2}}, 1, "toml-syntax", std::nullopt, "expected `=`", false}));
  EXPECT_EQ(project_diagnostic_to_lsp(warning, index, PositionEncoding::Utf16).severity, 2);
}

}  // namespace
