// The lexer's edge cases as one table: input, then the expected tokens (kind
// and text; the ranges follow from the texts, and the dump shows them).

#include <gtest/gtest.h>

#include "syntax/lexer.hpp"
#include "token_dump.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::lexer_test;
using enum TokenKind;

namespace {

// One row of the table. The texts in a row, laid end to end, must spell the whole input, because
// the expected ranges are summed from their lengths: "1..2" with the texts "1", ".." and "2"
// expects the ranges 0..1, 1..3 and 3..4. A token left out of the middle of a row shifts each
// range after it, so the row fails. The empty input has an empty list, and both sides then dump as
// an empty string.
struct Case {
  // The text handed to the lexer, as a view into a string literal, which lives as long as the
  // program. A view built from a plain literal ends at the first NUL, so a row with "\0" in it
  // needs the sv suffix, which keeps the full length. A hexadecimal escape takes in as many hex
  // digits as follow it, which is why a row such as "a\xFF" "b" is split into two literals.
  std::string_view input;
  // The complete list in source order. Whitespace, line breaks, comments and error tokens are
  // listed like the others: "x 'a' b" needs five entries, two of them the spaces. Only kind and
  // text are written down; dump() works out the offsets.
  std::vector<ExpectedToken> tokens;
};

using namespace std::string_view_literals;

// clang-format off
const Case CASES[] = {
    // Whitespace and line breaks.
    {"", {}},
    {" \t x", {{WHITESPACE, " \t "}, {IDENT, "x"}}},
    {"\r\n", {{NEWLINE, "\r\n"}}},
    {"\r\r\n", {{NEWLINE, "\r"}, {NEWLINE, "\r\n"}}},
    {"\n\n", {{NEWLINE, "\n"}, {NEWLINE, "\n"}}},

    // Identifiers and keywords.
    {"a!=b", {{IDENT, "a"}, {NOT_EQ, "!="}, {IDENT, "b"}}},
    {"a!", {{IDENT, "a!"}}},
    {"a!==b", {{IDENT, "a"}, {NOT_EQ_EQ, "!=="}, {IDENT, "b"}}},
    {"end!", {{IDENT, "end!"}}},
    {"end", {{END_KW, "end"}}},
    {"abstract type", {{IDENT, "abstract"}, {WHITESPACE, " "}, {IDENT, "type"}}},
    {"x\u2032\u0301\u00B2 \u03B1\u2081", {{IDENT, "x\u2032\u0301\u00B2"}, {WHITESPACE, " "}, {IDENT, "\u03B1\u2081"}}},
    {"\u2202x\u221E", {{IDENT, "\u2202x\u221E"}}},
    {"a\u2208b", {{IDENT, "a"}, {UNICODE_COMPARISON_OP, "\u2208"}, {IDENT, "b"}}},
    {"x.\u03B1", {{IDENT, "x"}, {DOT, "."}, {IDENT, "\u03B1"}}},

    // The apostrophe: transpose or character literal.
    {"x'", {{IDENT, "x"}, {TRANSPOSE, "'"}}},
    {"x '", {{IDENT, "x"}, {WHITESPACE, " "}, {CHAR, "'"}}},
    {"x 'a' b", {{IDENT, "x"}, {WHITESPACE, " "}, {CHAR, "'a'"}, {WHITESPACE, " "}, {IDENT, "b"}}},
    {"a.'", {{IDENT, "a"}, {DOT, "."}, {TRANSPOSE, "'"}}},
    {"[1]'", {{LBRACKET, "["}, {INTEGER, "1"}, {RBRACKET, "]"}, {TRANSPOSE, "'"}}},
    {"f(x)'", {{IDENT, "f"}, {LPAREN, "("}, {IDENT, "x"}, {RPAREN, ")"}, {TRANSPOSE, "'"}}},
    {"r'a'", {{IDENT, "r"}, {TRANSPOSE, "'"}, {IDENT, "a"}, {TRANSPOSE, "'"}}},
    {"x''", {{IDENT, "x"}, {TRANSPOSE, "'"}, {TRANSPOSE, "'"}}},
    {"x'\u1D40", {{IDENT, "x"}, {TRANSPOSE, "'\u1D40"}}},
    {"0x1'", {{HEX_INT, "0x1"}, {TRANSPOSE, "'"}}},
    {"0b1'", {{BIN_INT, "0b1"}, {TRANSPOSE, "'"}}},
    {"0o7'", {{OCT_INT, "0o7"}, {TRANSPOSE, "'"}}},
    {"1f0'", {{FLOAT32, "1f0"}, {TRANSPOSE, "'"}}},
    {"end'", {{END_KW, "end"}, {TRANSPOSE, "'"}}},
    {"x in'c'", {{IDENT, "x"}, {WHITESPACE, " "}, {IDENT, "in"}, {CHAR, "'c'"}}},
    {"x isa'c'", {{IDENT, "x"}, {WHITESPACE, " "}, {IDENT, "isa"}, {CHAR, "'c'"}}},
    {"ins' isa1'", {{IDENT, "ins"}, {TRANSPOSE, "'"}, {WHITESPACE, " "}, {IDENT, "isa1"}, {TRANSPOSE, "'"}}},
    {"0x1.8'", {{ERROR_HEX_FLOAT_NO_P, "0x1.8"}, {CHAR, "'"}}},
    {"x. '", {{IDENT, "x"}, {DOT, "."}, {WHITESPACE, " "}, {TRANSPOSE, "'"}}},
    {"x.#= c =#'", {{IDENT, "x"}, {DOT, "."}, {BLOCK_COMMENT, "#= c =#"}, {TRANSPOSE, "'"}}},
    {"x.# c\n'", {{IDENT, "x"}, {DOT, "."}, {COMMENT, "# c"}, {NEWLINE, "\n"}, {CHAR, "'"}}},
    {"'\\''", {{CHAR, "'\\''"}}},
    {"'a\nb' c", {{CHAR, "'a\nb'"}, {WHITESPACE, " "}, {IDENT, "c"}}},
    {"'\\", {{CHAR, "'\\"}}},
    {"'\u03B1'", {{CHAR, "'\u03B1'"}}},

    // Decimal numbers.
    {"1..2", {{INTEGER, "1"}, {DOT_DOT, ".."}, {INTEGER, "2"}}},
    {"1.", {{FLOAT, "1."}}},
    {"1.e5", {{FLOAT, "1.e5"}}},
    {".5", {{FLOAT, ".5"}}},
    {"1e+", {{FLOAT, "1e+"}}},
    {"1e", {{INTEGER, "1"}, {IDENT, "e"}}},
    {"1f0", {{FLOAT32, "1f0"}}},
    {"1.5f-3", {{FLOAT32, "1.5f-3"}}},
    {"1_000", {{INTEGER, "1_000"}}},
    {"1_", {{INTEGER, "1_"}}},
    {"1e5x", {{FLOAT, "1e5"}, {IDENT, "x"}}},
    {"x.1", {{IDENT, "x"}, {FLOAT, ".1"}}},
    {"1.2.3", {{FLOAT, "1.2"}, {FLOAT, ".3"}}},
    {"1...", {{INTEGER, "1"}, {DOT_DOT_DOT, "..."}}},
    {"1.+2", {{FLOAT, "1."}, {PLUS, "+"}, {INTEGER, "2"}}},
    {"1E_5", {{INTEGER, "1"}, {IDENT, "E_5"}}},
    {"1F0", {{INTEGER, "1"}, {IDENT, "F0"}}},
    {"2x", {{INTEGER, "2"}, {IDENT, "x"}}},
    {"1_000.5_5e1_0", {{FLOAT, "1_000.5_5e1"}, {IDENT, "_0"}}},
    // U+2212 is an exponent sign too; elsewhere it is an operator.
    {"1.0e\u22121", {{FLOAT, "1.0e\u22121"}}},
    {"1f\u22123", {{FLOAT32, "1f\u22123"}}},
    {"1e\u2212", {{FLOAT, "1e\u2212"}}},
    {"1\u22121", {{INTEGER, "1"}, {MINUS, "\u2212"}, {INTEGER, "1"}}},
    {"1e\u2213", {{INTEGER, "1"}, {IDENT, "e"}, {UNICODE_PLUS_OP, "\u2213"}}},

    // Other bases.
    {"0x1p3", {{FLOAT, "0x1p3"}}},
    {"0x1.8p-3", {{FLOAT, "0x1.8p-3"}}},
    {"0x.8p1", {{FLOAT, "0x.8p1"}}},
    {"0x1.8p1_0", {{FLOAT, "0x1.8p1_0"}}},
    {"0x1p\u22123", {{FLOAT, "0x1p\u22123"}}},
    {"0x1.8", {{ERROR_HEX_FLOAT_NO_P, "0x1.8"}}},
    {"0x1.", {{ERROR_HEX_FLOAT_NO_P, "0x1."}}},
    {"0x", {{ERROR_INVALID_NUMBER, "0x"}}},
    {"0x ", {{ERROR_INVALID_NUMBER, "0x"}, {WHITESPACE, " "}}},
    {"0x.p1", {{ERROR_INVALID_NUMBER, "0x.p1"}}},
    {"0x1p", {{ERROR_INVALID_NUMBER, "0x1p"}}},
    {"0x1..2", {{HEX_INT, "0x1"}, {DOT_DOT, ".."}, {INTEGER, "2"}}},
    {"0xfg", {{HEX_INT, "0xf"}, {IDENT, "g"}}},
    {"0xFF_ff", {{HEX_INT, "0xFF_ff"}}},
    {"0b", {{BIN_INT, "0b"}}},
    {"0b102", {{BIN_INT, "0b10"}, {INTEGER, "2"}}},
    {"0o17_8", {{OCT_INT, "0o17_"}, {INTEGER, "8"}}},
    {"0B1", {{INTEGER, "0"}, {IDENT, "B1"}}},

    // ASCII operators.
    {"a--b", {{IDENT, "a"}, {MINUS_MINUS, "--"}, {IDENT, "b"}}},
    {"a->b", {{IDENT, "a"}, {ARROW, "->"}, {IDENT, "b"}}},
    {"x<:y", {{IDENT, "x"}, {SUBTYPE, "<:"}, {IDENT, "y"}}},
    {"x.+y", {{IDENT, "x"}, {DOT_PLUS, ".+"}, {IDENT, "y"}}},
    {".>>>=.<-->", {{DOT_USHR_EQ, ".>>>="}, {DOT_LEFT_RIGHT_ARROW, ".<-->"}}},
    {"<-->-->", {{LEFT_RIGHT_ARROW, "<-->"}, {LONG_ARROW, "-->"}}},
    {"a::B", {{IDENT, "a"}, {COLON_COLON, "::"}, {IDENT, "B"}}},
    {"$x", {{DOLLAR, "$"}, {IDENT, "x"}}},
    {"x$=1", {{IDENT, "x"}, {DOLLAR_EQ, "$="}, {INTEGER, "1"}}},
    {"@m(x)", {{AT, "@"}, {IDENT, "m"}, {LPAREN, "("}, {IDENT, "x"}, {RPAREN, ")"}}},

    // Operator suffixes.
    {"+\u2081", {{PLUS, "+\u2081"}}},
    {"->\u2081", {{ARROW, "->"}, {ERROR_IDENTIFIER_START, "\u2081"}}},
    {"\u2192\u2081", {{UNICODE_OP, "\u2192\u2081"}}},
    {"x+\u1D40", {{IDENT, "x"}, {PLUS, "+\u1D40"}}},
    {"==\u2032\u2032", {{EQ_EQ, "==\u2032\u2032"}}},
    {"=\u2081", {{EQ, "="}, {ERROR_IDENTIFIER_START, "\u2081"}}},
    {".*\u00B2", {{DOT_STAR, ".*\u00B2"}}},

    // Unicode operators.
    {"\u2212", {{MINUS, "\u2212"}}},
    {"\u2212=", {{MINUS_EQ, "\u2212="}}},
    {".\u2212", {{DOT_MINUS, ".\u2212"}}},
    {".\u2212=", {{DOT_MINUS_EQ, ".\u2212="}}},
    {"\u00F7", {{UNICODE_TIMES_OP, "\u00F7"}}},
    {"\u00F7=", {{DIV_EQ, "\u00F7="}}},
    {".\u00F7=", {{DOT_DIV_EQ, ".\u00F7="}}},
    {"\u22BB", {{UNICODE_PLUS_OP, "\u22BB"}}},
    {"\u22BB=", {{XOR_EQ, "\u22BB="}}},
    {".\u22BB=", {{DOT_XOR_EQ, ".\u22BB="}}},
    {"\u00B7=", {{UNICODE_TIMES_OP, "\u00B7"}, {EQ, "="}}},
    {"\u0387", {{UNICODE_TIMES_OP, "\u0387"}}},
    {".\u2254", {{DOT, "."}, {UNICODE_ASSIGN_OP, "\u2254"}}},
    {"\u2254", {{UNICODE_ASSIGN_OP, "\u2254"}}},
    {".\u221A", {{UNICODE_RADICAL, ".\u221A"}}},
    {".\u00D7", {{UNICODE_TIMES_OP, ".\u00D7"}}},
    {"\u2026", {{UNICODE_COLON_OP, "\u2026"}}},
    {"\u2191", {{UNICODE_POWER_OP, "\u2191"}}},
    {"\u2264\u2081", {{UNICODE_COMPARISON_OP, "\u2264\u2081"}}},
    {"\u221A\u2081", {{UNICODE_RADICAL, "\u221A"}, {ERROR_IDENTIFIER_START, "\u2081"}}},

    // Strings and interpolation.
    {"\"abc\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "abc"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"\"", {{STRING_DELIM_OPEN, "\""}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$x\"", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {IDENT, "x"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$x!\"", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {IDENT, "x!"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"a$\u03B1 b\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "a"}, {DOLLAR, "$"},
                        {IDENT, "\u03B1"}, {STRING_CONTENT, " b"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$(a)\"", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {LPAREN, "("}, {IDENT, "a"},
                  {RPAREN, ")"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$((a))b\"", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {LPAREN, "("}, {LPAREN, "("},
                     {IDENT, "a"}, {RPAREN, ")"}, {RPAREN, ")"}, {STRING_CONTENT, "b"},
                     {STRING_DELIM_CLOSE, "\""}}},
    {"\"$(\"x\")\"", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {LPAREN, "("},
                      {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "x"}, {STRING_DELIM_CLOSE, "\""},
                      {RPAREN, ")"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "$"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$1\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "$1"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$end\"", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {IDENT, "end"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"a\\\"b\\$x\\\\\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "a\\\"b\\$x\\\\"},
                            {STRING_DELIM_CLOSE, "\""}}},
    {"\"it's\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "it's"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"a\\", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "a\\"}}},
    {"`ls $d`", {{CMD_DELIM_OPEN, "`"}, {STRING_CONTENT, "ls "}, {DOLLAR, "$"}, {IDENT, "d"},
                 {CMD_DELIM_CLOSE, "`"}}},
    {"\"a`b\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "a`b"}, {STRING_DELIM_CLOSE, "\""}}},

    // Prefixed literals and suffixes.
    {"r\"\\d\"", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "\\d"},
                  {STRING_DELIM_CLOSE, "\""}}},
    {"r\"$x\"", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "$x"},
                 {STRING_DELIM_CLOSE, "\""}}},
    {"r\"a\\\"b\"", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "a\\\"b"},
                     {STRING_DELIM_CLOSE, "\""}}},
    {"r\"a\\\\\"b", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "a\\\\"},
                     {STRING_DELIM_CLOSE, "\""}, {STRING_SUFFIX, "b"}}},
    {"r\"a\\\\\\\"\"", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "a\\\\\\\""},
                        {STRING_DELIM_CLOSE, "\""}}},
    {"r\"x\"im", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "x"},
                  {STRING_DELIM_CLOSE, "\""}, {STRING_SUFFIX, "im"}}},
    {"r\"x\"i2+", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "x"},
                   {STRING_DELIM_CLOSE, "\""}, {STRING_SUFFIX, "i2"}, {PLUS, "+"}}},
    {"r\"x\"_a", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "x"},
                  {STRING_DELIM_CLOSE, "\""}, {IDENT, "_a"}}},
    {"\"x\"im", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "x"}, {STRING_DELIM_CLOSE, "\""},
                 {IDENT, "im"}}},
    {"cmd`a`", {{STRING_PREFIX, "cmd"}, {CMD_DELIM_OPEN, "`"}, {STRING_CONTENT, "a"},
                {CMD_DELIM_CLOSE, "`"}}},
    {"\u03B1\"x\"", {{STRING_PREFIX, "\u03B1"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "x"},
                     {STRING_DELIM_CLOSE, "\""}}},
    {"end\"x\"", {{END_KW, "end"}, {STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "x"},
                  {STRING_DELIM_CLOSE, "\""}}},
    {"r\"\"\"a\"\"\"s", {{STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\"\"\""}, {STRING_CONTENT, "a"},
                         {STRING_DELIM_CLOSE, "\"\"\""}, {STRING_SUFFIX, "s"}}},
    {"x'r\"a\"'", {{IDENT, "x"}, {TRANSPOSE, "'"}, {STRING_PREFIX, "r"}, {STRING_DELIM_OPEN, "\""},
                   {STRING_CONTENT, "a"}, {STRING_DELIM_CLOSE, "\""}, {TRANSPOSE, "'"}}},

    // Triple-quoted literals.
    {"\"\"\"a\"b\"\"c\"\"\"", {{STRING_DELIM_OPEN, "\"\"\""}, {STRING_CONTENT, "a\"b\"\"c"},
                               {STRING_DELIM_CLOSE, "\"\"\""}}},
    {"\"\"\"a\"\"\"\"", {{STRING_DELIM_OPEN, "\"\"\""}, {STRING_CONTENT, "a"},
                         {STRING_DELIM_CLOSE, "\"\"\""}, {STRING_DELIM_OPEN, "\""}}},
    {"\"\"\"\"", {{STRING_DELIM_OPEN, "\"\"\""}, {STRING_CONTENT, "\""}}},
    {"\"\"\"\"\"\"", {{STRING_DELIM_OPEN, "\"\"\""}, {STRING_DELIM_CLOSE, "\"\"\""}}},
    {"```a`b```", {{CMD_DELIM_OPEN, "```"}, {STRING_CONTENT, "a`b"}, {CMD_DELIM_CLOSE, "```"}}},
    {"\"\"\"\\\"\"\"\"", {{STRING_DELIM_OPEN, "\"\"\""}, {STRING_CONTENT, "\\\""},
                          {STRING_DELIM_CLOSE, "\"\"\""}}},

    // Unterminated literals.
    {"\"abc", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "abc"}}},
    {"\"", {{STRING_DELIM_OPEN, "\""}}},
    {"\"$(a\"", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {LPAREN, "("}, {STRING_PREFIX, "a"},
                 {STRING_DELIM_OPEN, "\""}}},
    {"\"$(a", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {LPAREN, "("}, {IDENT, "a"}}},
    {"\"$(a)", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {LPAREN, "("}, {IDENT, "a"}, {RPAREN, ")"}}},

    // Comments.
    {"#= a #= b =# c =#", {{BLOCK_COMMENT, "#= a #= b =# c =#"}}},
    {"#= a", {{BLOCK_COMMENT, "#= a"}}},
    {"#= #= =#", {{BLOCK_COMMENT, "#= #= =#"}}},
    {"#==#x", {{BLOCK_COMMENT, "#==#"}, {IDENT, "x"}}},
    {"#=#", {{BLOCK_COMMENT, "#=#"}}},
    {"# x\r\ny", {{COMMENT, "# x"}, {NEWLINE, "\r\n"}, {IDENT, "y"}}},
    {"#", {{COMMENT, "#"}}},
    {"a#=x=#b", {{IDENT, "a"}, {BLOCK_COMMENT, "#=x=#"}, {IDENT, "b"}}},
    {"\"$(a # c)\"\n)", {{STRING_DELIM_OPEN, "\""}, {DOLLAR, "$"}, {LPAREN, "("}, {IDENT, "a"},
                         {WHITESPACE, " "}, {COMMENT, "# c)\""}, {NEWLINE, "\n"}, {RPAREN, ")"}}},

    // A byte-order mark is whitespace where it starts the text, and only there.
    {"\uFEFFx", {{WHITESPACE, "\uFEFF"}, {IDENT, "x"}}},
    {"\uFEFF \tx", {{WHITESPACE, "\uFEFF \t"}, {IDENT, "x"}}},
    {"\uFEFF\uFEFF", {{WHITESPACE, "\uFEFF"}, {ERROR_UNKNOWN_CHAR, "\uFEFF"}}},
    {"\uFEFF'a'", {{WHITESPACE, "\uFEFF"}, {CHAR, "'a'"}}},
    {"\xEF\xBB", {{ERROR_UNKNOWN_CHAR, "\xEF"}, {ERROR_UNKNOWN_CHAR, "\xBB"}}},

    // Characters that start no token.
    {"\f", {{ERROR_UNKNOWN_CHAR, "\f"}}},
    {"\v", {{ERROR_UNKNOWN_CHAR, "\v"}}},
    {"a\0b"sv, {{IDENT, "a"}, {ERROR_UNKNOWN_CHAR, "\0"sv}, {IDENT, "b"}}},
    {"\x7F", {{ERROR_UNKNOWN_CHAR, "\x7F"}}},
    {"a\u00A0b", {{IDENT, "a"}, {ERROR_UNKNOWN_CHAR, "\u00A0"}, {IDENT, "b"}}},
    {"x\uFEFF", {{IDENT, "x"}, {ERROR_UNKNOWN_CHAR, "\uFEFF"}}},
    {"\u200B", {{ERROR_UNKNOWN_CHAR, "\u200B"}}},
    {"a\u2028b", {{IDENT, "a"}, {ERROR_UNKNOWN_CHAR, "\u2028"}, {IDENT, "b"}}},
    {"\u0301", {{ERROR_IDENTIFIER_START, "\u0301"}}},
    {"\u00B2", {{ERROR_IDENTIFIER_START, "\u00B2"}}},
    {"\u2196", {{ERROR_UNKNOWN_CHAR, "\u2196"}}},

    // Bytes that are not UTF-8 stand alone outside literals and comments.
    {"\xFF", {{ERROR_UNKNOWN_CHAR, "\xFF"}}},
    {"a\xFF" "b", {{IDENT, "a"}, {ERROR_UNKNOWN_CHAR, "\xFF"}, {IDENT, "b"}}},
    {"\xE2\x82", {{ERROR_UNKNOWN_CHAR, "\xE2"}, {ERROR_UNKNOWN_CHAR, "\x82"}}},
    {"\xED\xA0\x80", {{ERROR_UNKNOWN_CHAR, "\xED"}, {ERROR_UNKNOWN_CHAR, "\xA0"}, {ERROR_UNKNOWN_CHAR, "\x80"}}},
    {"+\xFF", {{PLUS, "+"}, {ERROR_UNKNOWN_CHAR, "\xFF"}}},
    {".\xFF", {{DOT, "."}, {ERROR_UNKNOWN_CHAR, "\xFF"}}},
    {"\"\xFF\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "\xFF"}, {STRING_DELIM_CLOSE, "\""}}},
    {"\"$\xFF\"", {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "$\xFF"}, {STRING_DELIM_CLOSE, "\""}}},
    {"# \xFF\xFE", {{COMMENT, "# \xFF\xFE"}}},
    {"'\xFF'", {{CHAR, "'\xFF'"}}},

    // Long names are scanned in wide steps: runs across the step, stops
    // inside one, and non-ASCII characters after plain runs.
    {"abcdefghijklmnop_0123456789 = 1", {{IDENT, "abcdefghijklmnop_0123456789"}, {WHITESPACE, " "}, {EQ, "="},
                                         {WHITESPACE, " "}, {INTEGER, "1"}}},
    {"abcdefghijklmnopq+r", {{IDENT, "abcdefghijklmnopq"}, {PLUS, "+"}, {IDENT, "r"}}},
    {"abcdefghijklmnopqrstuv\u03b1\u03b2 ", {{IDENT, "abcdefghijklmnopqrstuv\u03b1\u03b2"}, {WHITESPACE, " "}}},
    {"ABCDEFGHIJKLMNOP[Z@z{_]", {{IDENT, "ABCDEFGHIJKLMNOP"}, {LBRACKET, "["}, {IDENT, "Z"}, {AT, "@"},
                                 {IDENT, "z"}, {LBRACE, "{"}, {IDENT, "_"}, {RBRACKET, "]"}}},
    {"abcdefghijklmnopqr!=s", {{IDENT, "abcdefghijklmnopqr"}, {NOT_EQ, "!="}, {IDENT, "s"}}},
    {"# a comment\r\nx", {{COMMENT, "# a comment"}, {NEWLINE, "\r\n"}, {IDENT, "x"}}},
    {"\"plain text and more `text` \\\" $x\"",
     {{STRING_DELIM_OPEN, "\""}, {STRING_CONTENT, "plain text and more `text` \\\" "},
      {DOLLAR, "$"}, {IDENT, "x"}, {STRING_DELIM_CLOSE, "\""}}},
};
// clang-format on

}  // namespace

// Runs the rows independently: both checks are EXPECTs, so a failing row is reported and the loop
// goes on to the next. A new edge case needs only a new row in the table.
TEST(Lexer, EdgeCases) {
  for (const Case& c : CASES) {
    // A token holds offsets and a kind, and its text is cut from the source on demand. The calls
    // below must therefore get the same c.input that was lexed here.
    std::vector<LexToken> tokens = lex(c.input);
    // The two dump() overloads reach their ranges by different routes: the first prints the
    // offsets the lexer stored, the second adds up the lengths of the expected texts. Equal
    // strings thus mean equal kinds, ranges and bytes, and a mismatch shows up as differing lines.
    // The message prints the input raw, so for rows with control or non-ASCII bytes the escaped
    // dumps are easier to read.
    EXPECT_EQ(dump(c.input, tokens), dump(c.tokens)) << "input: " << c.input;
    // Catches what the comparison cannot: if a row and the lexer both left out the last token, the
    // dumps would agree, but the check reports that the tokens end before the text does. An empty
    // string means that no rule was broken; otherwise the result describes the first one that was.
    EXPECT_EQ(check_invariants(c.input, tokens), "") << "input: " << c.input;
  }
}

// Tests each keyword by two routes, the direct lookup and a full run of the lexer, so that a word
// known to one but not to the other is noticed. A second loop holds words that must stay outside
// the keyword set. A new keyword needs a row of its own here.
TEST(Lexer, Keywords) {
  struct Keyword {
    // The exact, case-sensitive spelling. It also serves as a complete input for the lexer, so it
    // must have no space around it: "end " would give two tokens and stop the test at the size
    // check.
    std::string_view text;
    // The kind expected from both routes.
    TokenKind kind;
  } keywords[] = {
      {"function", FUNCTION_KW},
      {"macro", MACRO_KW},
      {"end", END_KW},
      {"if", IF_KW},
      {"elseif", ELSEIF_KW},
      {"else", ELSE_KW},
      {"begin", BEGIN_KW},
      {"true", TRUE_KW},
      {"false", FALSE_KW},
      {"while", WHILE_KW},
      {"for", FOR_KW},
      {"do", DO_KW},
      {"let", LET_KW},
      {"quote", QUOTE_KW},
      {"try", TRY_KW},
      {"catch", CATCH_KW},
      {"finally", FINALLY_KW},
      {"struct", STRUCT_KW},
      {"mutable", MUTABLE_KW},
      {"module", MODULE_KW},
      {"baremodule", BAREMODULE_KW},
      {"return", RETURN_KW},
      {"break", BREAK_KW},
      {"continue", CONTINUE_KW},
      {"const", CONST_KW},
      {"global", GLOBAL_KW},
      {"local", LOCAL_KW},
      {"import", IMPORT_KW},
      {"using", USING_KW},
      {"export", EXPORT_KW},
      {"where", WHERE_KW},
  };
  for (const Keyword& keyword : keywords) {
    // The lookup returns an optional. Comparing it with a plain kind fails both for a wrong kind
    // and for an empty result, so no separate check for a value is needed.
    EXPECT_EQ(keyword_kind(keyword.text), keyword.kind) << keyword.text;
    // The keyword is the entire text here, so it also has to be recognized when it ends right at
    // the end of the input.
    std::vector<LexToken> tokens = lex(keyword.text);
    // An ASSERT, since tokens[0] below would be out of bounds on an empty list. A failure leaves
    // the whole test, so the keywords after it and the second loop are not tried.
    ASSERT_EQ(tokens.size(), 1u) << keyword.text;
    EXPECT_EQ(tokens[0].kind, keyword.kind) << keyword.text;
  }
  // Near misses that must give no kind. Words such as "abstract", "type", "in" and "isa" are plain
  // identifiers to the lexer, even though "in" and "isa" change how a following apostrophe is read
  // (see the rows "x in'c'" and "x isa'c'"). The others probe the lookup itself: different case
  // ("End"), a keyword with a letter added ("ends", "functions"), a mere prefix ("e"), the empty
  // string, and "baremodules", one letter longer than the longest keyword in the list above.
  for (std::string_view word : {"abstract", "primitive", "type", "typegroup", "public", "outer", "in", "isa", "as",
                                "End", "ends", "e", "", "functions", "baremodules"})
    EXPECT_EQ(keyword_kind(word), std::nullopt) << word;
}

// The lexer gives finished and unfinished block comments the same token kind, so
// block_comment_is_closed() has to tell them apart from the token's text alone. It depends on
// nesting depth: each "#=" goes one level deeper, each "=#" one level back, and the comment is
// closed when the depth returns to zero.
TEST(Lexer, BlockCommentClosure) {
  // The shortest closed comment: the first two bytes open it and the last two close it, with no
  // byte shared.
  EXPECT_TRUE(block_comment_is_closed("#==#"));
  // The depth runs 1, 2, 1, 0, so the inner "=#" does not end the comment but the last one does.
  EXPECT_TRUE(block_comment_is_closed("#= a #= b =# c =#"));
  // The depth runs 1, 2, 1. The text ends in "=#" and is still open, so looking at the last two
  // bytes alone would give the wrong answer.
  EXPECT_FALSE(block_comment_is_closed("#= #= =#"));
  EXPECT_FALSE(block_comment_is_closed("#= a"));
  // The "=" already belongs to the opener and cannot count again as the start of a closer. What
  // remains is a lone "#".
  EXPECT_FALSE(block_comment_is_closed("#=#"));
  // Here the second "=" is free to start a closer, but the text ends before its "#". The answer
  // must be false without a look past the end.
  EXPECT_FALSE(block_comment_is_closed("#=="));
  // The last token of an unterminated comment is the only one that fails.
  std::string_view text = "x #= a =# y #= b";
  // Gives seven tokens, two of them block comments: the closed "#= a =#" at 2..9 and the open "#=
  // b" at 12..16, which runs to the end of the text.
  std::vector<LexToken> tokens = lex(text);
  // One entry for each block comment, in source order.
  std::vector<bool> closed;
  for (const LexToken& token : tokens)
    if (token.kind == BLOCK_COMMENT) closed.push_back(block_comment_is_closed(token.text(text)));
  // Comparing whole vectors checks the number of comments as well as each answer. The parentheses
  // around the expected vector are needed because the macro would otherwise take the comma inside
  // the braces as a separator between its arguments.
  EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

// A text is a view: the bytes after its end belong to someone else. The
// lexer once looked one byte past a hexadecimal number at the end ("0x1"
// cut from "0x1.8p3" became a hexadecimal float without exponent).
TEST(Lexer, StopsAtTheEndOfAView) {
  // Texts in which the byte after some cut would change the tokens before it. Cut at 4, "0x1..2"
  // leaves "0x1.", which is one error token, a hexadecimal float without exponent; a lexer that
  // saw the second dot would split it into "0x1" and the start of "..". Likewise "1.5e" followed
  // by "3" would read as one float.
  for (std::string_view whole : {"0x1.8p3", "0x1..2", "1.5e3", "0b1.", "'a'", "\"a\"b"}) {
    // Tries every proper, non-empty prefix: for "0x1.8p3", seven bytes long, the cuts 1 to 6. The
    // full length is left out because no character of the literal follows it.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      // Taking substr() of a view copies nothing, so whole[cut] still lies in memory directly
      // behind the end of this text. That neighbour is what the test needs.
      std::string_view text = whole.substr(0, cut);
      // The same bytes in a buffer of their own, where a terminating NUL follows in place of the
      // literal's next character. Only what lies behind the end differs between the two inputs.
      std::string copy(text);
      // Each token list is dumped with the text it was lexed from. Equal dumps show that the byte
      // behind the end had no influence on kinds or ranges: "0x1" must be one hexadecimal integer
      // at 0..3 in both, whether a dot or a NUL comes next. The message names the literal and the
      // cut, enough to repeat a failing case by hand.
      EXPECT_EQ(dump(text, lex(text)), dump(copy, lex(copy))) << whole << " cut at " << cut;
    }
  }
}
