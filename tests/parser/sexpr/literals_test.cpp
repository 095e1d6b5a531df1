/*
 * Pins how literals are written back: numbers, characters, strings, prefixed strings, commands and
 * interpolations. Most rows run from source text through check; a few hand-built trees and
 * hand-made error rows cover what depends on the tree or the rows alone. A literal that cannot be
 * represented is replaced by a named error atom such as (ErrorNumericOverflow), and an unclosed
 * one keeps its content and usually gains an (error-t). Rows carry two layers of escaping, the C++
 * one and the one in the expected text, so peel off the C++ layer before comparing a source with
 * its result.
 */
#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"
#include "synthetic_tree.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

// Decimal integers lose their underscores, but floats keep their spelling: 1_000 gives 1000 while
// 1_000.5 stays as it is. A minus before a decimal number is folded into the literal instead of
// becoming a prefix call.
TEST(SexprLiterals, Numbers) {
  // 1e500 is beyond a double, whose limit is near 1.8e308. 1f50 would fit a double, so its row
  // shows that the f exponent is held to single precision, with a limit near 3.4e38. The U+2212
  // row is split into two C++ literals because the digit 1 would otherwise be read as part of the
  // \x92 escape.
  const Case cases[] = {
      {"1_000", "(toplevel 1000)"},
      {"1_000.5", "(toplevel 1_000.5)"},
      {"1.5f3", "(toplevel 1.5f3)"},
      {"0x1p3", "(toplevel 0x1p3)"},
      {"-1", "(toplevel -1)"},
      {"\xE2\x88\x92" "1", "(toplevel -1)"},  // U+2212 as the minus sign
      {"-1.5", "(toplevel -1.5)"},
      {"1e500", "(toplevel (ErrorNumericOverflow))"},
      {"-1e500", "(toplevel (ErrorNumericOverflow))"},
      {"1f50", "(toplevel (ErrorNumericOverflow))"},
      {"true", "(toplevel true)"},
      {"false", "(toplevel false)"},
      {"0x", "(toplevel (ErrorInvalidNumericConstant))"},
      {"0x1.2", "(toplevel (ErrorHexFloatMustContainP))"},
      {"\x01", "(toplevel (ErrorUnknownCharacter))"},
      {"2x", "(toplevel (juxtapose 2 x))"},
  };
  for (const Case& c : cases) check(c);
}

// Binary and hexadecimal literals take their width from the digits written, leading zeros
// included; octal ones follow the value. The width is then rounded up to 8, 16, 32, 64 or 128 bits
// and printed as hexadecimal digits.
TEST(SexprLiterals, BasedIntegersArePaddedToTheirTypeWidth) {
  // Eight binary digits fit one byte and give 0x00; a ninth moves the literal to 16 bits and
  // 0x0000. 0x123456789 has 9 digits, or 36 bits, so it is padded to the 16 digits of 64 bits.
  // 0o377 and 0o400 both have three digits, yet 255 gives 0xff and 256 gives 0x0100. The minus
  // before 0b101 stays a prefix call, unlike the one before a decimal number.
  const Case cases[] = {
      {"0b101", "(toplevel 0x05)"},
      {"0b00000000", "(toplevel 0x00)"},
      {"0b000000000", "(toplevel 0x0000)"},
      {"0b1111_1111", "(toplevel 0xff)"},
      {"0x1", "(toplevel 0x01)"},
      {"0x001", "(toplevel 0x0001)"},
      {"0x0001", "(toplevel 0x0001)"},
      {"0xABC", "(toplevel 0x0abc)"},
      {"0x_1", "(toplevel 0x01)"},
      {"0x123456789", "(toplevel 0x0000000123456789)"},
      {"0xffffffffffffffffffffffffffffffff", "(toplevel 0xffffffffffffffffffffffffffffffff)"},
      // 33 digits: wider than 128 bits, written as it stands without underscores
      {"0x1_00000000000000000000000000000000", "(toplevel 0x100000000000000000000000000000000)"},
      {"0o777", "(toplevel 0x01ff)"},
      {"0o1", "(toplevel 0x01)"},
      {"0o377", "(toplevel 0xff)"},
      {"0o400", "(toplevel 0x0100)"},
      {"0o0", "(toplevel 0x00)"},
      {"-0b101", "(toplevel (call-pre - 0x05))"},
  };
  for (const Case& c : cases) check(c);
}

// The content is decoded first and then written in one fixed spelling, so different spellings of a
// character give the same text.
TEST(SexprLiterals, Characters) {
  const Case cases[] = {
      {"'a'", "(toplevel (char 'a'))"},
      {"'\\n'", "(toplevel (char '\\n'))"},
      {"'\\''", "(toplevel (char '\\''))"},
      {"'\\\\'", "(toplevel (char '\\\\'))"},
      {"'\"'", "(toplevel (char '\"'))"},
      {"'\\e'", "(toplevel (char '\\e'))"},
      {"'\\0'", "(toplevel (char '\\0'))"},
      {"'\\x01'", "(toplevel (char '\\x01'))"},
      {"'\\x7f'", "(toplevel (char '\\x7f'))"},
      {"'\\u85'", "(toplevel (char '\\u0085'))"},
      {"'\xC2\x85'", "(toplevel (char '\\u0085'))"},
      {"'\xC3\xA9'", "(toplevel (char '\xC3\xA9'))"},
      {"'\\xc3\\xa9'", "(toplevel (char '\xC3\xA9'))"},  // two escaped bytes forming one character
      {"'ab'", "(toplevel (char (ErrorOverLongCharacter)))"},
      {"'\\xff\\xff'", "(toplevel (char (ErrorOverLongCharacter)))"},
      {"'\\q'", "(toplevel (char (ErrorInvalidEscapeSequence)))"},
      {"'\\U110000'", "(toplevel (char (ErrorInvalidEscapeSequence)))"},
      {"'\\xff'", "(toplevel (char '\\xff'))"},
      {"''", "(toplevel (char (error)))"},
  };
  for (const Case& c : cases) check(c);
}

// The content is judged just as in a closed literal, and (error-t) is added after it inside the
// same char list.
TEST(SexprLiterals, UnterminatedCharacters) {
  // A lone quote is the exception: it yields only (error), the same text as for '' and without an
  // (error-t).
  const Case cases[] = {
      {"'a", "(toplevel (char 'a' (error-t)))"},
      {"'", "(toplevel (char (error)))"},
      {"'ab", "(toplevel (char (ErrorOverLongCharacter) (error-t)))"},
      {"'\\q", "(toplevel (char (ErrorInvalidEscapeSequence) (error-t)))"},
      {"'\\xff", "(toplevel (char '\\xff' (error-t)))"},
  };
  for (const Case& c : cases) check(c);
}

// A string becomes a list of text pieces and interpolated expressions. Empty pieces are left out
// next to an interpolation, so "$(x)$y" gives just x y, while a completely empty string keeps one
// "".
TEST(SexprLiterals, PlainStrings) {
  // An interpolation must hold a single expression: (a, b), (a; b) and a generator are each
  // wrapped in (error ...). In "a\qb$x" the whole piece a\qb is replaced by the error atom and x
  // survives. A line continuation removes the backslash, the line break and the indentation after
  // it. A literal dollar is written back as \$, which keeps it distinct from an interpolation.
  const Case cases[] = {
      {"\"\"", "(toplevel (string \"\"))"},
      {"\"", "(toplevel (string (error-t)))"},
      {"\"abc", "(toplevel (string \"abc\" (error-t)))"},
      {"\"a$(x)b\"", "(toplevel (string \"a\" x \"b\"))"},
      {"\"a$x\"", "(toplevel (string \"a\" x))"},
      {"\"$(x)$y\"", "(toplevel (string x y))"},
      {"\"$(a, b)\"", "(toplevel (string (error a b)))"},
      {"\"$(a; b)\"", "(toplevel (string (error a b)))"},
      {"\"$(x for x in y)\"", "(toplevel (string (error (generator x (iteration (in x y))))))"},
      // escapes decoded, then written back in the reference spelling
      {"\"a\\tb\"", "(toplevel (string \"a\\tb\"))"},
      {"\"\\\"\"", "(toplevel (string \"\\\"\"))"},
      {"\"\\$\"", "(toplevel (string \"\\$\"))"},
      {"\"\\\\\"", "(toplevel (string \"\\\\\"))"},
      {"\"\\u85\\x7f\"", "(toplevel (string \"\\u0085\\x7f\"))"},
      {"\"\\xc3\\xa9\"", "(toplevel (string \"\xC3\xA9\"))"},
      // a line continuation splits the atoms
      {"\"a\\\n   b\"", "(toplevel (string \"a\" \"b\"))"},
      {"\"a\\\r\nb\"", "(toplevel (string \"a\" \"b\"))"},
      // an invalid escape spoils its piece only
      {"\"\\q\"", "(toplevel (string (ErrorInvalidEscapeSequence)))"},
      {"\"a\\qb$x\"", "(toplevel (string (ErrorInvalidEscapeSequence) x))"},
      {"\"$x\\q\"", "(toplevel (string x (ErrorInvalidEscapeSequence)))"},
      // content that is not UTF-8 once decoded: the raw pieces, nothing escaped
      {"\"\\xff\"", "(toplevel (string \"\\xff\"))"},
      {"\"a\\xffb$x\\n\"", "(toplevel (string \"a\\xffb\" x \"\\n\"))"},
      {"\"$x\\xff\"", "(toplevel (string x \"\\xff\"))"},
  };
  for (const Case& c : cases) check(c);
}

// The common indentation is removed and each line becomes its own piece. A line break directly
// after the opening quotes is dropped, and \r\n is written as \n.
TEST(SexprLiterals, TripleQuotedStrings) {
  // The line with the closing quotes counts towards the indentation: with it at two spaces, lines
  // indented by 4 and 2 keep 2 and 0; with it at column zero nothing is removed. Text on the
  // opening line does not count, so in """a\n  b""" b still loses its two spaces. An interpolation
  // counts like text: indents of 2 and 1 remove 1. In the row with \"\\" the two backslashes pair
  // up, so the quote after them is unescaped and receives a backslash.
  const Case cases[] = {
      {"\"\"\"\n  a\n  b\n  \"\"\"", "(toplevel (string-s \"a\\n\" \"b\\n\"))"},
      {"\"\"\"\n  a\n  b\n\"\"\"", "(toplevel (string-s \"  a\\n\" \"  b\\n\"))"},
      {"\"\"\"\n    a\n  b\n  \"\"\"", "(toplevel (string-s \"  a\\n\" \"b\\n\"))"},
      {"\"\"\"a\n  b\"\"\"", "(toplevel (string-s \"a\\n\" \"b\"))"},
      {"\"\"\"  \n  a\"\"\"", "(toplevel (string-s \"  \\n\" \"a\"))"},  // a blank first line is kept
      {"\"\"\"\"\"\"", "(toplevel (string-s \"\"))"},
      {"\"\"\"\n\"\"\"", "(toplevel (string-s \"\"))"},
      {"\"\"\"\r\n  a\r\n  \"\"\"", "(toplevel (string-s \"a\\n\"))"},
      {"\"\"\"\n\ta\n  b\"\"\"", "(toplevel (string-s \"\\ta\\n\" \"  b\"))"},  // no common indentation
      {"\"\"\"\n  a\n\n  b\"\"\"", "(toplevel (string-s \"a\\n\" \"\\n\" \"b\"))"},  // blank lines do not count
      // interpolations are segments of their line
      {"\"\"\"\n  a $(x) b\n  \"\"\"", "(toplevel (string-s \"a \" x \" b\\n\"))"},
      {"\"\"\"\n  $x\n  b\"\"\"", "(toplevel (string-s x \"\\n\" \"b\"))"},
      {"\"\"\"\n  a\n $x\"\"\"", "(toplevel (string-s \" a\\n\" x))"},
      // escapes stay as written; a quote not escaped in the source gets a backslash
      {"\"\"\"a\\nb\"\"\"", "(toplevel (string-s \"a\\nb\"))"},
      {"\"\"\"a\"b\"\"\"", "(toplevel (string-s \"a\\\"b\"))"},
      {"\"\"\"\\\"\\\\\" \"\"\"", "(toplevel (string-s \"\\\"\\\\\\\" \"))"},
      {"\"\"\"a", "(toplevel (string-s \"a\" (error-t)))"},
  };
  for (const Case& c : cases) check(c);
}

// A prefix turns the string into a macro call named after it, r giving @r_str. A suffix becomes a
// further argument: letters as a string, digits as a number.
TEST(SexprLiterals, PrefixedStrings) {
  // Nothing is interpolated, so a$b keeps its dollar, written as \$. In the single-quoted form the
  // content a\"b keeps its backslash, and quoting turns that into a\\\"b. In the triple-quoted
  // form a\" is first unescaped to a" and then quoted back to a\".
  const Case cases[] = {
      {"r\"abc\"", "(toplevel (macrocall @r_str (string-r \"abc\")))"},
      {"r\"abc\"i", "(toplevel (macrocall @r_str (string-r \"abc\") \"i\"))"},
      {"x\"a\"1", "(toplevel (macrocall @x_str (string-r \"a\") 1))"},
      {"x\"a\"1.5", "(toplevel (macrocall @x_str (string-r \"a\") 1.5))"},
      {"r\"\"", "(toplevel (macrocall @r_str (string-r \"\")))"},
      {"r\"a$b\"", "(toplevel (macrocall @r_str (string-r \"a\\$b\")))"},
      // the source text of the content, quoted
      {"r\"a\\\"b\"", "(toplevel (macrocall @r_str (string-r \"a\\\\\\\"b\")))"},
      {"r\"", "(toplevel (macrocall @r_str (string-r (error-t))))"},
      {"r\"abc", "(toplevel (macrocall @r_str (string-r \"abc\" (error-t))))"},
      // triple-quoted: raw unescaping, then the raw quoting
      {"r\"\"\"\n  a\\\"\n  \"\"\"", "(toplevel (macrocall @r_str (string-s-r \"a\\\"\\n\")))"},
      {"r\"\"\"\n  a\\b$\n  \"\"\"", "(toplevel (macrocall @r_str (string-s-r \"a\\\\b\\$\\n\")))"},
      {"var\"\"\"x\"\"\"", "(toplevel (macrocall @var_str (string-s-r \"x\")))"},
  };
  for (const Case& c : cases) check(c);
}

// Commands stay raw text: $x and $(f(x)) are kept as characters with the dollar escaped, not
// projected as expressions. Triple backticks dedent and split into lines as triple quotes do, and
// a prefix gives a name ending in _cmd.
TEST(SexprLiterals, Commands) {
  // A backtick needs no escape in the output, so a\`b only has its backslash doubled.
  const Case cases[] = {
      {"`ls`", "(toplevel (cmdstring-r \"ls\"))"},
      {"`ls $x`", "(toplevel (cmdstring-r \"ls \\$x\"))"},
      {"`$(f(x))`", "(toplevel (cmdstring-r \"\\$(f(x))\"))"},
      {"`a\\`b`", "(toplevel (cmdstring-r \"a\\\\`b\"))"},
      {"```\n  ls\n  -l\n  ```", "(toplevel (cmdstring-s-r \"ls\\n\" \"-l\\n\"))"},
      {"```\n  ls $x\n  ```", "(toplevel (cmdstring-s-r \"ls \\$x\\n\"))"},
      {"x`ls`", "(toplevel (macrocall @x_cmd (cmdstring-r \"ls\")))"},
      {"x`ls`1", "(toplevel (macrocall @x_cmd (cmdstring-r \"ls\") 1))"},
      {"x`ls`y", "(toplevel (macrocall @x_cmd (cmdstring-r \"ls\") \"y\"))"},
      {"`", "(toplevel (cmdstring-r (error-t)))"},
      {"`ls", "(toplevel (cmdstring-r \"ls\" (error-t)))"},
  };
  for (const Case& c : cases) check(c);
}

// Outside strings an interpolation keeps its own ($ ...) list, and a lone dollar is written as a
// bare atom.
TEST(SexprLiterals, Interpolation) {
  const Case cases[] = {
      {"$x", "(toplevel ($ x))"},
      {"$(a + b)", "(toplevel ($ (call-i a + b)))"},
      {"$(a, b)", "(toplevel ($ (tuple-p a b)))"},  // outside strings no error list
      {"$()", "(toplevel ($ (tuple-p)))"},
      {"$", "(toplevel $)"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SexprLiterals, NestedInvalidStringsStayLinear) {
  // Each level falls back to its raw pieces after its interpolation was
  // projected; projecting it again in the fallback would double the work at
  // every level.
  std::string source = "x";
  std::string expected = "x";
  // With 40 levels, doubling at each one would mean about 2^40 projections, so a regression shows
  // up as a test that does not finish instead of as wrong text.
  for (int i = 0; i < 40; ++i) {
    // \\xff puts the four characters of an escape into the source, not a raw byte. Every level
    // needs it, because the invalid byte is what forces that level into the fallback.
    source = "\"$(" + source + ")\\xff\"";
    // The expected text must grow in step with the source, innermost level first; the toplevel
    // wrapper is added once, after the loop.
    expected = "(string " + expected + " \"\\xff\")";
  }
  EXPECT_EQ(project(source), "(toplevel " + expected + ")");
}

// Here the sign sits inside the LITERAL node, a case apart from a prefix operator in front of a
// literal.
TEST(SexprLiterals, ShapesTheParserBuildsRarely) {
  // A signed binary integer therefore gives -0x05 and not (call-pre - 0x05), and a plus sign is
  // dropped. A LITERAL without tokens is reported as unsupported under its node name.
  const Case cases[] = {
      {"(ROOT (LITERAL MINUS:- BIN_INT:0b101))", "(toplevel -0x05)"},
      {"(ROOT (LITERAL UNICODE_OP:\xE2\x88\x92 INTEGER:1))", "(toplevel -1)"},
      {"(ROOT (LITERAL PLUS:+ INTEGER:1))", "(toplevel 1)"},
      {"(ROOT (LITERAL))", "(toplevel (unsupported LITERAL))"},
      {"(ROOT (LITERAL ERROR_IDENTIFIER_START:x))", "(toplevel (ErrorIdentifierStart))"},
  };
  for (const Case& c : cases) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
}

TEST(SexprLiterals, OverflowIsLookedUpAtTheLiteralStart) {
  // The literal covers offsets 0 to 6 of "-1e500", and its number token starts at 1, after the
  // minus.
  SyntaxNode tree = synthetic::tree("(ROOT (LITERAL MINUS:- FLOAT:1e500))");
  std::vector<ParseError> rows = {{"", 0, 6, raw_error_kind(ParseErrorKind::FloatOverflow)}};
  EXPECT_EQ(sexpr::to_sexpr(tree, rows), "(toplevel (ErrorNumericOverflow))");
  // This row starts at the number token instead of the literal, so the lookup does not find it.
  rows = {{"", 1, 6, raw_error_kind(ParseErrorKind::FloatOverflow)}};
  // Without a matching row the spelling is written unchanged: the projection relies on the row and
  // does not test the range itself.
  EXPECT_EQ(sexpr::to_sexpr(tree, rows), "(toplevel -1e500)");
}
