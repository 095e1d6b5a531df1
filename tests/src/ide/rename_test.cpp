// Renaming within one file: the identifier check, the binding the cursor
// names, and the edits, checked by applying them. `$0` marks the cursor.

#include "ide/rename.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/workspace_edit_text.hpp"

namespace quelm::ide {
namespace {

using text::PositionEncoding;

const std::string RENAME_TEST_URI = "file:///w/a.jl";

// The text without its marker, and the marker's position.
struct RenameCursorText {
  std::string text;
  protocol::LspPosition position;
};

RenameCursorText rename_cursor_text(std::string marked, PositionEncoding encoding = PositionEncoding::Utf8) {
  size_t at = marked.find("$0");
  EXPECT_NE(at, std::string::npos) << marked;
  marked.erase(at, 2);
  text::LineIndex index(marked);
  text::LinePosition position = text::offset_to_position(index, at, encoding);
  return {marked, {static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)}};
}

// The text after the rename, or "null" when it renames nothing.
std::string renamed_text(const std::string& marked, const std::string& new_name,
                         PositionEncoding encoding = PositionEncoding::Utf8) {
  RenameCursorText cursor = rename_cursor_text(marked, encoding);
  Result<std::optional<protocol::WorkspaceEdit>> edit =
      rename_in_text(RENAME_TEST_URI, cursor.text, cursor.position, new_name, encoding);
  if (!edit) return "error: " + edit.error();
  if (!*edit) return "null";
  EXPECT_EQ((*edit)->changes.size(), 1u);
  return edit_text::text_after_edits(cursor.text, (*edit)->changes.at(0).edits, encoding);
}

// The text of the range prepareRename answers, or "null".
std::string prepared_text(const std::string& marked) {
  RenameCursorText cursor = rename_cursor_text(marked);
  std::optional<protocol::LspRange> range =
      prepare_rename_in_text(cursor.text, cursor.position, PositionEncoding::Utf8);
  if (!range) return "null";
  text::LineIndex index(cursor.text);
  size_t start = text::position_to_offset(index, range->start.line, range->start.character, PositionEncoding::Utf8);
  size_t end = text::position_to_offset(index, range->end.line, range->end.character, PositionEncoding::Utf8);
  return cursor.text.substr(start, end - start);
}

TEST(RenameIdentifierCheck, AcceptsWhatLexesAsOneNameAndNothingElse) {
  for (const char* valid :
       {"x", "x!", "push!", "a!b", "_x", "x_1", "αβ", "x₁", "x′", "x̂", "∇f", "🍕", "inner", "isa_x"}) {
    EXPECT_EQ(validate_identifier(valid), std::nullopt) << valid;
  }
  for (const char* invalid : {"",      "!x", "1x",  "a-b", "@m", "a b", " x",  "x ",       "end", "true", "function",
                              "where", "in", "isa", "_",   "__", "+",   "x.y", "var\"x\"", ":x",  "x\n"}) {
    std::string expected = "`";
    expected.append(invalid).append("` is not a valid identifier");
    EXPECT_EQ(validate_identifier(invalid), expected) << invalid;
  }
}

TEST(RenameInText, RefusesAnInvalidNameBeforeLookingAtTheText) {
  EXPECT_EQ(renamed_text("x = 1\ny = $0x\n", "end"), "error: `end` is not a valid identifier");
  EXPECT_EQ(renamed_text("println($0y)\n", "1x"), "error: `1x` is not a valid identifier");
}

TEST(RenameInText, RenamesTheBindingTheCursorNamesAndEveryUseOfIt) {
  struct Case {
    const char* marked;
    const char* renamed;
  };
  const Case cases[] = {
      // A parameter: the global of the same name stays.
      {"x = 3\nfunction f(x)\n    y = $0x + 1\n    return y * x\nend\n",
       "x = 3\nfunction f(z)\n    y = z + 1\n    return y * z\nend\n"},
      // From the declaration, with the cursor just after the name.
      {"function f(x$0)\n    x + x\nend\n", "function f(z)\n    z + z\nend\n"},
      // A local assigned again: the one binding, and every write and read.
      {"function g()\n    $0a = 1\n    a += 1\n    a\nend\n", "function g()\n    z = 1\n    z += 1\n    z\nend\n"},
      // A loop variable in its own scope.
      {"for i in 1:3\n    println($0i)\nend\ni = 0\n", "for z in 1:3\n    println(z)\nend\ni = 0\n"},
      // A global function with its further method.
      {"f(x) = 1\nf(x, y) = 2\n$0f(1)\n", "z(x) = 1\nz(x, y) = 2\nz(1)\n"},
      // A parameter that `@nospecialize` wraps.
      {"function panic(msg, @nospecialize(err = nothing))\n    $0err\nend\n",
       "function panic(msg, @nospecialize(z = nothing))\n    z\nend\n"},
      // Locals that the parenthesised block of a condition assigns.
      {"function f(re, s)\n    if (m = match(re, s); $0m !== nothing)\n        m\n    end\nend\n",
       "function f(re, s)\n    if (z = match(re, s); z !== nothing)\n        z\n    end\nend\n"},
      {"function g(ps)\n    while (t = next(ps); t != 0)\n        ps = $0t\n    end\nend\n",
       "function g(ps)\n    while (z = next(ps); z != 0)\n        ps = z\n    end\nend\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(renamed_text(c.marked, "z"), c.renamed) << c.marked;
}

TEST(RenameInText, PositionsInUtf16CountCodeUnits) {
  EXPECT_EQ(renamed_text("s = \"🍕🍕\"; α = 1; β = $0α + α\n", "γ", PositionEncoding::Utf16),
            "s = \"🍕🍕\"; γ = 1; β = γ + γ\n");
}

// Fields and keywords have uses the model does not see (`p.a`, `h(kw = 2)`),
// unresolved names have no binding: each renames nothing, and prepareRename
// offers nothing.
TEST(RenameInText, NamesWithoutAllTheirUsesAreNotRenamed) {
  const char* cases[] = {
      "struct P\n    $0a::Int\nend\nf(p) = p.a\n",
      "h(; kw = 1) = kw + 1\nh($0kw = 2)\n",
      "h(; $0kw = 1) = kw + 1\nh(kw = 2)\n",
      "h(; kw = 1) = $0kw + 1\nh(kw = 2)\n",
      "$0println(1)\n",
      "g() = $0undefined_name\n",
      "x = 1\n\n$0\n",
  };
  for (const char* marked : cases) {
    EXPECT_EQ(renamed_text(marked, "z"), "null") << marked;
    EXPECT_EQ(prepared_text(marked), "null") << marked;
  }
}

TEST(PrepareRenameInText, AnswersTheNameUnderTheCursorNotItsDeclaration) {
  EXPECT_EQ(prepared_text("function f(value)\n    value + va$0lue\nend\n"), "value");
  RenameCursorText cursor = rename_cursor_text("function f(value)\n    1 + $0value\nend\n");
  std::optional<protocol::LspRange> range =
      prepare_rename_in_text(cursor.text, cursor.position, PositionEncoding::Utf8);
  ASSERT_TRUE(range);
  EXPECT_EQ(*range, (protocol::LspRange{{1, 8}, {1, 13}}));
}

TEST(RenameEdits, EditsComeSortedWithOneEditPerStart) {
  RenameCursorText cursor = rename_cursor_text("function g()\n    a = 1\n    a += a\n    $0a\nend\n");
  Result<std::optional<protocol::WorkspaceEdit>> edit =
      rename_in_text(RENAME_TEST_URI, cursor.text, cursor.position, "b", PositionEncoding::Utf8);
  ASSERT_TRUE(edit && *edit);
  ASSERT_EQ((*edit)->changes.size(), 1u);
  EXPECT_EQ((*edit)->changes[0].uri, RENAME_TEST_URI);
  const std::vector<protocol::TextEdit>& edits = (*edit)->changes[0].edits;
  std::vector<protocol::LspPosition> starts;
  for (const protocol::TextEdit& e : edits) starts.push_back(e.range.start);
  EXPECT_EQ(starts, (std::vector<protocol::LspPosition>{{1, 4}, {2, 4}, {2, 9}, {3, 4}}));
}

TEST(SortAndDropEqualStarts, KeepsTheFirstOfEqualStartsInStableOrder) {
  std::vector<protocol::TextEdit> edits = {
      {{{2, 0}, {2, 1}}, "c"},
      {{{0, 5}, {0, 6}}, "b"},
      {{{0, 1}, {0, 2}}, "a1"},
      {{{0, 1}, {0, 3}}, "a2"},
  };
  protocol::sort_and_drop_equal_starts(edits);
  std::vector<std::string> texts;
  for (const protocol::TextEdit& edit : edits) texts.push_back(edit.new_text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a1", "b", "c"}));
}

}  // namespace
}  // namespace quelm::ide
