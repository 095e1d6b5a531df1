#include "syntax/literal_content.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "support/parse_error_text.hpp"
#include "syntax/checks/validation.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

struct CharacterCase {
  std::string_view content;  // between the quotes, each backslash standing for itself
  ContentFault fault;
  std::string_view bytes_or_escape;  // the decoded bytes, or the invalid escape
};

// clang-format off
const CharacterCase CHARACTERS[] = {
    {"a",                 ContentFault::None,             "a"},
    {"é",                 ContentFault::None,             "é"},
    {R"(\n)",             ContentFault::None,             "\n"},
    {R"(\')",             ContentFault::None,             "'"},
    {R"(\u00e9)",         ContentFault::None,             "é"},
    {R"(\xc3\xa9)",       ContentFault::None,             "é"},
    // Bytes that are one character to Julia without being UTF-8.
    {R"(\xff)",           ContentFault::None,             "\xff"},
    {R"(\x80)",           ContentFault::None,             "\x80"},
    {R"(\xc0\x80)",       ContentFault::None,             "\xc0\x80"},
    {R"(\xe2\x88)",       ContentFault::None,             "\xe2\x88"},
    {R"(\xf0\x9f\x98)",   ContentFault::None,             "\xf0\x9f\x98"},
    {R"(\ud800)",         ContentFault::None,             "\xed\xa0\x80"},  // a surrogate, as Julia's Char holds it
    {"",                  ContentFault::EmptyCharacter,   ""},
    {"ab",                ContentFault::CharacterTooLong, ""},
    {"e\u0301",           ContentFault::CharacterTooLong, ""},  // a grapheme of two characters
    {R"(\xff\xff)",       ContentFault::CharacterTooLong, ""},
    {R"(\x80\x80)",       ContentFault::CharacterTooLong, ""},  // a continuation byte stands alone
    {R"(\xc3a)",          ContentFault::CharacterTooLong, ""},
    {R"(\xe2\x88\x80\x80)", ContentFault::CharacterTooLong, ""},
    {R"(\q)",             ContentFault::InvalidEscape,    R"(\q)"},
    {R"(a\400)",          ContentFault::InvalidEscape,    R"(\400)"},
    {"\\",                ContentFault::InvalidEscape,    "\\"},
    // A line continuation belongs to strings only; the message keeps to one line.
    {"\\\n",              ContentFault::InvalidEscape,    "\\"},
};
// clang-format on

TEST(LiteralContent, Characters) {
  for (const CharacterCase& c : CHARACTERS) {
    CharacterContent decoded = decode_character_content(c.content);
    EXPECT_EQ(decoded.verdict.fault, c.fault) << c.content;
    if (c.fault == ContentFault::None)
      EXPECT_EQ(decoded.bytes, c.bytes_or_escape) << c.content;
    else
      EXPECT_EQ(decoded.verdict.escape, c.bytes_or_escape) << c.content;
  }
}

TEST(LiteralContent, ClosedCharacterContent) {
  EXPECT_EQ(closed_character_content("'a'"), "a");
  EXPECT_EQ(closed_character_content("''"), "");
  EXPECT_EQ(closed_character_content("'\\''"), "\\'");
  EXPECT_EQ(closed_character_content("'a"), std::nullopt);
  EXPECT_EQ(closed_character_content("'"), std::nullopt);
}

TEST(LiteralContent, StringContentNamesItsFirstInvalidEscape) {
  ContentVerdict verdict = judge_string_content(R"(a\n\qb\z)");
  EXPECT_EQ(verdict.fault, ContentFault::InvalidEscape);
  EXPECT_EQ(verdict.escape, R"(\q)");
  EXPECT_EQ(judge_string_content(R"(\xff\x80)").fault, ContentFault::None);
  EXPECT_EQ(judge_string_content("a\\\n  b").fault, ContentFault::None);
}

// Which literals decode their escapes, by the tokens of a parsed text.
TEST(LiteralContent, OnlyPlainStringsDecodeEscapes) {
  const std::pair<std::string_view, bool> cases[] = {
      {R"("a\n")", true},  {R"("""a\n""")", true}, {R"("$x a")", true},
      {R"(r"\d")", false}, {R"(raw"\q")", false},  {R"(var"\q")", false},
      {R"(`\q`)", false},  {R"(cmd`\q`)", false},  {R"(@doc "\n" f)", true},
  };
  for (const auto& [text, decoded] : cases) {
    ParseResult result = parse_source(text);
    size_t contents = 0;
    for (const SyntaxToken& token : result.root.tokens()) {
      if (token.kind() != SyntaxKind::STRING_CONTENT) continue;
      ++contents;
      EXPECT_EQ(has_decoded_escapes(token), decoded) << text;
    }
    EXPECT_GT(contents, 0u) << text;
  }
}

// The checks find the same faults whether the tree builder noted where to
// look or they walk the whole tree; none of this text's faults is the
// grammar's.
TEST(LiteralContent, ChecksFindTheSameWithAndWithoutNotes) {
  std::string_view text = "f('ab', \"\\q$(x)\\z\", r\"\\q\", '\\xff', '', \"\"\"\n\\q\"\"\")  # '\\q'";
  ParseResult parsed = parse_source(text);
  std::vector<ParseError> walked;
  run_post_parse_checks(parsed.root, walked);
  EXPECT_EQ(quelm::testing::error_lines(walked), quelm::testing::error_lines(parsed.errors));
  EXPECT_EQ(parsed.errors.size(), 5u) << quelm::testing::error_lines(parsed.errors);
}

struct EscapeCase {
  std::string_view literal;  // a whole literal, each backslash standing for itself
  std::string_view errors;   // the checks' errors, one per line
  std::string_view sexpr;
};

// Julia's escape table: the C escapes, the five literal escapes (backslash,
// apostrophe, double quote, dollar, backtick), octal up to 255 and code
// points up to U+10FFFF, surrogates included; nothing else.
// clang-format off
const EscapeCase ESCAPES[] = {
    {R"("\`")",             "", R"((toplevel (string "`")))"},
    {R"("\\ \' \" \$")",    "", R"((toplevel (string "\\ ' \" \$")))"},
    {R"("\a\b\e\f\v")",     "", R"((toplevel (string "\a\b\e\f\v")))"},
    {R"("\n\r\t")",         "", R"((toplevel (string "\n\r\t")))"},
    {R"("\0\101\1010")",    "", R"((toplevel (string "\0AA0")))"},
    {R"("\x4\u4\U4")",      "", R"((toplevel (string "\x04\x04\x04")))"},
    {R"("\U01F600")",       "", R"((toplevel (string "😀")))"},
    {R"("\ud800")",         "", R"((toplevel (string "\ud800")))"},
    {R"('\`')",             "", R"((toplevel (char '`')))"},
    {R"('\ud800')",         "", R"((toplevel (char '\ud800')))"},
    {R"("\400")",     R"(InvalidEscapeSequence@1..5 invalid escape sequence `\400`)" "\n",
                      "(toplevel (string (ErrorInvalidEscapeSequence)))"},
    {R"("\x")",       R"(InvalidEscapeSequence@1..3 invalid escape sequence `\x`)" "\n",
                      "(toplevel (string (ErrorInvalidEscapeSequence)))"},
    {R"("\u")",       R"(InvalidEscapeSequence@1..3 invalid escape sequence `\u`)" "\n",
                      "(toplevel (string (ErrorInvalidEscapeSequence)))"},
    {R"("\U110000")", R"(InvalidEscapeSequence@1..9 invalid escape sequence `\U110000`)" "\n",
                      "(toplevel (string (ErrorInvalidEscapeSequence)))"},
    {R"("\q")",       R"(InvalidEscapeSequence@1..3 invalid escape sequence `\q`)" "\n",
                      "(toplevel (string (ErrorInvalidEscapeSequence)))"},
    {R"('\x')",       R"(InvalidEscapeSequence@1..3 invalid escape sequence `\x`)" "\n",
                      "(toplevel (char (ErrorInvalidEscapeSequence)))"},
};
// clang-format on

TEST(LiteralContent, EscapesThroughLexerChecksAndProjection) {
  for (const EscapeCase& c : ESCAPES) {
    // An escaped delimiter never closes the literal: one token in between.
    std::vector<LexToken> tokens = lex(c.literal);
    EXPECT_EQ(tokens.size(), c.literal.starts_with('"') ? 3u : 1u) << c.literal;
    ParseResult result = parse_source(c.literal);
    EXPECT_EQ(quelm::testing::error_lines(result.errors), c.errors) << c.literal;
    EXPECT_EQ(sexpr::to_sexpr(result.root, result.errors), c.sexpr) << c.literal;
  }
}

}  // namespace
