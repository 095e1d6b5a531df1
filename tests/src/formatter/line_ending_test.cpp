/*
 * Tests finding, converting and writing line endings. Detection is given a syntax tree and
 * conversion a plain string, so each is checked by itself before format_tree runs on whole sources
 * with the four LineEnding options.
 */
#include <array>

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "hand_built_tree.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

using syntax::SyntaxKind;

TEST(FirstLineBreakIsCrlf, OnlyTheFirstLineBreakCounts) {
  struct Case {
    std::string_view source;
    bool crlf;
  };
  const Case cases[] = {
      {"x\r\ny\n", true},
      {"x\ny\r\n", false},
      {"\"a\r\nb\"\n", true},
      // A lone "\r" is a line break, but not the "\n" looked for.
      {"x\ry\n", false},
      {"x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(first_line_break_is_crlf(syntax::parse_source(c.source).root), c.crlf);
  }
}

TEST(FirstLineBreakIsCrlf, SeesACarriageReturnThatEndsThePreviousToken) {
  // The lexer keeps "\r\n" in one token; a tree may still split it.
  syntax::SyntaxNode literal = formatter_test::hand_built_node(
      SyntaxKind::STRING_LITERAL, {{SyntaxKind::STRING_CONTENT, "a\r"}, {SyntaxKind::NEWLINE, "\n"}});
  // The parent is the ROOT that hand_built_node puts around the literal. The "\r" is the last byte
  // of one token and the "\n" is the whole next token, so a look at the "\n" token alone would
  // miss it.
  EXPECT_TRUE(first_line_break_is_crlf(literal.parent()));
}

// Only the "\r" directly before a "\n" belongs to the line break: "a\r\r\n" converted to "\n"
// loses one "\r" and keeps the other, which gives "a\r\n".
TEST(ApplyLineEnding, ConvertsEveryLineBreakButALoneCarriageReturn) {
  struct Case {
    std::string_view text, ending, converted;
  };
  // clang-format off
  const Case cases[] = {
      {"a\nb\n",     "\n",   "a\nb\n"},
      {"a\r\nb\n",   "\n",   "a\nb\n"},
      {"a\nb\r\n",   "\r\n", "a\r\nb\r\n"},
      {"a\rb\r\n",   "\r\n", "a\rb\r\n"},
      {"a\r\r\n",    "\n",   "a\r\n"},
      {"",           "\r\n", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // PrintToString escapes the line breaks, which would otherwise look alike in a failure
    // message.
    SCOPED_TRACE(::testing::PrintToString(c.text) + " with " + ::testing::PrintToString(c.ending));
    Expected<std::string, OutputTooLarge> converted = apply_line_ending(std::string(c.text), c.ending);
    ASSERT_TRUE(converted);
    EXPECT_EQ(*converted, c.converted);
  }
}

TEST(FormatTree, WritesTheChosenLineEnding) {
  struct Case {
    std::string_view source;
    std::array<std::string_view, 4> formatted;  // auto, lf, crlf, native
  };
  // A source of nothing but whitespace formats to the empty text, without the final line break
  // that "x" gains.
  const Case cases[] = {
      {"x\r\ny\n", {"x\r\ny\r\n", "x\ny\n", "x\r\ny\r\n", "x\ny\n"}},
      {"x\ny\r\n", {"x\ny\n", "x\ny\n", "x\r\ny\r\n", "x\ny\n"}},
      // Line breaks inside literals change too; a lone "\r" stays.
      {"s = \"a\r\nb\rc\"\r\n",
       {"s = \"a\r\nb\rc\"\r\n", "s = \"a\nb\rc\"\n", "s = \"a\r\nb\rc\"\r\n", "s = \"a\nb\rc\"\n"}},
      {"x", {"x\n", "x\n", "x\r\n", "x\n"}},
      {"  \r\n  ", {"", "", "", ""}},
  };
  // The order must match the columns of Case::formatted and LINE_ENDING_NAMES, since one index
  // reads all three.
  const LineEnding endings[] = {LineEnding::Auto, LineEnding::Lf, LineEnding::Crlf, LineEnding::Native};
  for (const Case& c : cases) {
    syntax::ParseResult parsed = syntax::parse_source(c.source);
    for (size_t i = 0; i < std::size(endings); ++i) {
      SCOPED_TRACE(::testing::PrintToString(c.source) + " with " + std::string(LINE_ENDING_NAMES[i]));
      FormatResult formatted = format_tree(parsed.root, {92, 4, endings[i]});
      ASSERT_TRUE(formatted);
      EXPECT_EQ(*formatted, c.formatted[i]);
    }
  }
}

}  // namespace
}  // namespace quelm::format
