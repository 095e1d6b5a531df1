// The quick fixes of a request range: which findings take part, the order
// of their actions, and each action's members in the client's units.

#include "ide/code_actions.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/diagnostics/diagnostic_conversion.hpp"
#include "protocol/code_action.hpp"
#include "protocol/document_notifications.hpp"

namespace quelm::ide {

using quelm::protocol::LspDiagnostic;

namespace {

using linter::Applicability;
using text::PositionEncoding;
using enum text::PositionEncoding;

// 😀 takes 4 bytes and 2 UTF-16 units: the line's later columns differ.
const std::string TEXT = "s = \"\xF0\x9F\x98\x80\"; a == nothing\nb == nothing\n";
constexpr std::string_view URI = "file:///w/a.jl";

linter::Diagnostic finding(std::string_view rule, uint32_t start, uint32_t end, std::vector<linter::Fix> fixes) {
  linter::Diagnostic diagnostic = linter::Diagnostic::make(rule, start, end, std::string(rule) + " found");
  diagnostic.fixes = std::move(fixes);
  return diagnostic;
}

linter::Fix fix(std::string description, std::string content, uint64_t start, uint64_t end,
                Applicability applicability = Applicability::Safe) {
  return linter::Fix{std::move(description), std::move(content), start, end, applicability};
}

// `a == nothing` at 12..24, `b == nothing` at 25..37 (the whole second
// line); the second has two fixes, the last unsafe; one finding has none.
const std::vector<linter::Diagnostic> FINDINGS = {
    finding("first", 12, 24, {fix("Use `===`", "===", 14, 16)}),
    finding("no-fix", 12, 37, {}),
    finding("second", 25, 37,
            {fix("Use `===`", "===", 27, 29), fix("Use `isnothing`", "isnothing(b)", 25, 37, Applicability::Unsafe)}),
};

// An action as a line: title, finding's rule, edit range and new text,
// whether preferred.
std::string describe(const protocol::CodeAction& action) {
  const protocol::TextEdit& edit = action.edits.at(0);
  std::string line = action.title + " | " + action.diagnostics.at(0).code.value_or("?") + " | ";
  line += std::to_string(edit.range.start.line) + ":" + std::to_string(edit.range.start.character) + "-" +
          std::to_string(edit.range.end.line) + ":" + std::to_string(edit.range.end.character);
  line += " " + edit.new_text;
  if (action.is_preferred) line += *action.is_preferred ? " | preferred" : " | not preferred";
  return line;
}

struct Case {
  const char* name;
  syntax::TextRange range;
  PositionEncoding encoding;
  std::vector<std::string> expected;
};

const std::string FIRST_UTF16 = "Use `===` | first | 0:12-0:14 === | preferred";
const std::string FIRST_UTF8 = "Use `===` | first | 0:14-0:16 === | preferred";
const std::string SECOND_SAFE = "Use `===` | second | 1:2-1:4 === | preferred";
const std::string SECOND_UNSAFE = "Use `isnothing` (unsafe) | second | 1:0-1:12 isnothing(b)";

// clang-format off
const Case CASES[] = {
    {"no finding in the range", {0, 11}, Utf16, {}},
    {"inside one finding", {15, 20}, Utf16, {FIRST_UTF16}},
    {"the same in bytes", {15, 20}, Utf8, {FIRST_UTF8}},
    {"touching a finding's start only", {0, 12}, Utf16, {FIRST_UTF16}},
    {"touching a finding's end only", {37, 38}, Utf16, {SECOND_SAFE, SECOND_UNSAFE}},
    {"a cursor at a finding's end", {24, 24}, Utf16, {FIRST_UTF16}},
    {"a cursor at a finding's start", {25, 25}, Utf16, {SECOND_SAFE, SECOND_UNSAFE}},
    {"a cursor past every finding", {38, 38}, Utf16, {}},
    {"the whole text, findings and fixes in order", {0, 38}, Utf16, {FIRST_UTF16, SECOND_SAFE, SECOND_UNSAFE}},
};
// clang-format on

TEST(FixCodeActions, TakeTheFixesOfTheFindingsThatMeetTheRange) {
  text::LineIndex index(TEXT);
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (const protocol::CodeAction& action : fix_code_actions(FINDINGS, c.range, index, c.encoding, URI))
      got.push_back(describe(action));
    EXPECT_EQ(got, c.expected);
  }
}

// The members an editor reads, and the finding exactly as it is published.
TEST(FixCodeActions, CarryTheirFindingAsPublishedAndEditOnlyThisDocument) {
  text::LineIndex index(TEXT);
  std::vector<protocol::CodeAction> actions = fix_code_actions(FINDINGS, {25, 25}, index, Utf16, URI);
  ASSERT_EQ(actions.size(), 2u);
  for (const protocol::CodeAction& action : actions) {
    EXPECT_EQ(action.kind, "quickfix");
    EXPECT_EQ(action.uri, URI);
    EXPECT_EQ(action.edits.size(), 1u);
    EXPECT_EQ(action.diagnostics, std::vector<LspDiagnostic>{lint_diagnostic_to_lsp(FINDINGS[2], index, Utf16)});
  }
  nlohmann::json safe = protocol::code_action_json(actions[0]);
  EXPECT_EQ(safe["diagnostics"],
            nlohmann::json::array({protocol::diagnostic_json(lint_diagnostic_to_lsp(FINDINGS[2], index, Utf16))}));
  safe.erase("diagnostics");
  EXPECT_EQ(safe, nlohmann::json::parse(R"({
    "title": "Use `===`", "kind": "quickfix", "isPreferred": true,
    "edit": {"changes": {"file:///w/a.jl": [
      {"range": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 4}}, "newText": "==="}]}}})"));
  EXPECT_FALSE(protocol::code_action_json(actions[1]).contains("isPreferred"));
}

// The walk yields one action per call and stays at its end.
TEST(FixCodeAction, StepsThroughTheFixesOneAtATime) {
  text::LineIndex index(TEXT);
  FixActionState state{FINDINGS, {0, 38}};
  std::vector<std::string> titles;
  while (std::optional<protocol::CodeAction> action = fix_code_action(state, index, Utf16, URI))
    titles.push_back(action->title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Use `===`", "Use `===`", "Use `isnothing` (unsafe)"}));
  EXPECT_FALSE(fix_code_action(state, index, Utf16, URI));
}

}  // namespace
}  // namespace quelm::ide
