/*
 * Table-driven tests of how the parser turns quotes, backticks, `$` interpolations and `:` quotes
 * into syntax trees. A case holds source text, the expected tree in compact notation and the
 * expected errors; a test walks one table and hands its cases to check_grammar. An error reads
 * `kind@start..end message`, and several are joined by `; ` in the order they are expected. The
 * last test builds its input in a loop and calls parse_source directly, because it asks only
 * whether the text survives and one kind of error turns up.
 */
#include <string>

#include <gtest/gtest.h>

#include "grammar_check.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// Prefix, delimiters, content and suffix are separate tokens under one node, and an empty literal
// has no content token. A suffix must touch the closing quote: in `r"a" i` the blank at offset 4
// ends the literal, so `i` at 5..6 is left over. A suffix after `var"x"` stays in the tree but is
// reported with an empty range at the literal's start, 0..0.
const GrammarCase LITERAL_CASES[] = {
    {R"~("abc")~", R"~(STRING_LITERAL["\"" "abc" "\""])~", ""},
    {R"~("")~", R"~(STRING_LITERAL["\"" "\""])~", ""},
    // Escapes stay as written; an escaped quote does not close.
    {R"~("a\"b")~", R"~(STRING_LITERAL["\"" "a\\\"b" "\""])~", ""},
    {R"~("""a"b""")~", R"~(STRING_LITERAL["\"\"\"" "a\"b" "\"\"\""])~", ""},
    {R"~(`ls -l`)~", R"~(CMD_LITERAL["`" "ls -l" "`"])~", ""},
    // Prefixed literals keep their prefix and a directly following suffix.
    {R"~(r"a"i)~", R"~(STRING_LITERAL["r" "\"" "a" "\"" "i"])~", ""},
    {R"~(r"a"1)~", R"~(STRING_LITERAL["r" "\"" "a" "\"" "1"])~", ""},
    {R"~(r`ls`1)~", R"~(CMD_LITERAL["r" "`" "ls" "`" "1"])~", ""},
    {R"~(r"a" i)~", R"~(STRING_LITERAL["r" "\"" "a" "\""] " " ERROR["i"])~", "28@5..6 trailing tokens after statement"},
    // No suffix without a prefix: the number is not part of the literal.
    {R"~(x = "a"1)~", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " STRING_LITERAL["\"" "a" "\""]] ERROR["1"])~",
     "28@7..8 trailing tokens after statement"},
    // In a prefixed literal `$` does not interpolate.
    {R"~(r"$x")~", R"~(STRING_LITERAL["r" "\"" "$x" "\""])~", ""},
    // var"..." is a name; the triple form is an ordinary prefixed string.
    {R"~(var"x y")~", R"~(NONSTANDARD_IDENTIFIER["var" "\"" "x y" "\""])~", ""},
    {R"~(var"""x""")~", R"~(STRING_LITERAL["var" "\"\"\"" "x" "\"\"\""])~", ""},
    {R"~(var"x"y)~", R"~(NONSTANDARD_IDENTIFIER["var" "\"" "x" "\"" "y"])~", "7@0..0 invalid string-macro suffix"},
    {R"~(var"x"1)~", R"~(NONSTANDARD_IDENTIFIER["var" "\"" "x" "\"" "1"])~", "7@0..0 invalid string-macro suffix"},
    {R"~(x = var"a b")~", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " NONSTANDARD_IDENTIFIER["var" "\"" "a b" "\""]])~",
     ""},
};

// `$` takes either one word, stored as a bare token, or a parenthesis, which is parsed as code
// into a node of its own. Inside a string that node must be a PAREN_EXPR; a tuple, a block with
// `;`, an empty pair and a generator keep their tree but are reported on the `$` itself. In
// `"x$()"` the quote is at 0 and `x` at 1, hence 2..3.
const GrammarCase INTERPOLATION_CASES[] = {
    {R"~("a$(b)c")~", R"~(STRING_LITERAL["\"" "a" INTERPOLATION["$" PAREN_EXPR["(" NAME["b"] ")"]] "c" "\""])~", ""},
    {R"~("$x")~", R"~(STRING_LITERAL["\"" INTERPOLATION["$" "x"] "\""])~", ""},
    {R"~("$end")~", R"~(STRING_LITERAL["\"" INTERPOLATION["$" "end"] "\""])~", ""},
    // A `$` that starts no interpolation is content.
    {R"~("$ x")~", R"~(STRING_LITERAL["\"" "$ x" "\""])~", ""},
    {R"~("$1")~", R"~(STRING_LITERAL["\"" "$1" "\""])~", ""},
    {R"~("a\$x")~", R"~(STRING_LITERAL["\"" "a\\$x" "\""])~", ""},
    {R"~("$(a, b)")~",
     R"~(STRING_LITERAL["\"" INTERPOLATION["$" TUPLE_EXPR["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]] "\""])~",
     "46@1..2 interpolation expects a single expression"},
    {R"~("$(a; b)")~",
     R"~(STRING_LITERAL["\"" INTERPOLATION["$" PAREN_BLOCK["(" ARG[NAME["a"]] PARAMETERS[";" " " ARG[NAME["b"]]] ")"]] "\""])~",
     "46@1..2 interpolation expects a single expression"},
    {R"~("x$()")~", R"~(STRING_LITERAL["\"" "x" INTERPOLATION["$" TUPLE_EXPR["(" ")"]] "\""])~",
     "46@2..3 interpolation expects a single expression"},
    {R"~("$(x for x in y)")~",
     R"~(STRING_LITERAL["\"" INTERPOLATION["$" GENERATOR["(" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["y"]] ")"]] "\""])~",
     "46@1..2 interpolation expects a single expression"},
    {R"~("$(@m x)")~",
     R"~(STRING_LITERAL["\"" INTERPOLATION["$" PAREN_EXPR["(" MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["x"]] ")"]] "\""])~",
     ""},
    {R"~("a $(if x 1 else 2 end)")~",
     R"~(STRING_LITERAL["\"" "a " INTERPOLATION["$" PAREN_EXPR["(" IF_EXPR["if" " " CONDITION[NAME["x"]] BLOCK[" " LITERAL["1"] " "] ELSE_CLAUSE["else" BLOCK[" " LITERAL["2"] " "]] "end"] ")"]] "\""])~",
     ""},
    // In quoted code a tuple may be interpolated.
    {R"~(:($(a, b)))~",
     R"~(QUOTE_SYM[":" PAREN_EXPR["(" INTERPOLATION["$" TUPLE_EXPR["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]] ")"]])~",
     ""},
    // Strings nest inside interpolations.
    {R"~("a$("b$(c)")d")~",
     R"~(STRING_LITERAL["\"" "a" INTERPOLATION["$" PAREN_EXPR["(" STRING_LITERAL["\"" "b" INTERPOLATION["$" PAREN_EXPR["(" NAME["c"] ")"]] "\""] ")"]] "d" "\""])~",
     ""},
    {R"~(`echo $x $(f(y))`)~",
     R"~(CMD_LITERAL["`" "echo " INTERPOLATION["$" "x"] " " INTERPOLATION["$" PAREN_EXPR["(" CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["y"]] ")"]] ")"]] "`"])~",
     ""},
    {R"~("""a $(b) c""")~",
     R"~(STRING_LITERAL["\"\"\"" "a " INTERPOLATION["$" PAREN_EXPR["(" NAME["b"] ")"]] " c" "\"\"\""])~", ""},
    {R"~(`a $("b$c") d`)~",
     R"~(CMD_LITERAL["`" "a " INTERPOLATION["$" PAREN_EXPR["(" STRING_LITERAL["\"" "b" INTERPOLATION["$" "c"] "\""] ")"]] " d" "`"])~",
     ""},
};

// A missing closing quote is reported as an empty range at the start of the literal, prefix
// included, so `x = r"abc` gives 4..4 and not the end of the text. Inner constructs report before
// the ones around them: in `"$(a"` the inner string starts at 3, the parenthesis at 2 and the
// outer string at 0, in that order. In the last case the trailing error covers only `)` at 6..7,
// though the ERROR node also takes `c` and the quote.
const GrammarCase UNTERMINATED_CASES[] = {
    {R"~("abc)~", R"~(STRING_LITERAL["\"" "abc"])~", "8@0..0 unterminated literal"},
    {R"~(")~", R"~(STRING_LITERAL["\""])~", "8@0..0 unterminated literal"},
    {R"~(x = r"abc)~", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " STRING_LITERAL["r" "\"" "abc"]])~",
     "8@4..4 unterminated literal"},
    {R"~(`ls)~", R"~(CMD_LITERAL["`" "ls"])~", "8@0..0 unterminated literal"},
    {R"~("""a" )~", R"~(STRING_LITERAL["\"\"\"" "a\" "])~", "8@0..0 unterminated literal"},
    {R"~("a$x)~", R"~(STRING_LITERAL["\"" "a" INTERPOLATION["$" "x"]])~", "8@0..0 unterminated literal"},
    {R"~("a$(b)~", R"~(STRING_LITERAL["\"" "a" INTERPOLATION["$" PAREN_EXPR["(" NAME["b"]]]])~",
     "41@3..4 unclosed `(`; 8@0..0 unterminated literal"},
    // Inside the open interpolation the quote opens a prefixed string.
    {R"~("$(a")~", R"~(STRING_LITERAL["\"" INTERPOLATION["$" PAREN_EXPR["(" STRING_LITERAL["a" "\""]]]])~",
     "8@3..3 unterminated literal; 41@2..3 unclosed `(`; 8@0..0 unterminated literal"},
    // A token that belongs to no literal ends it; the token is left over.
    {R"~("$(a b)c")~",
     R"~(JUXTAPOSE_EXPR[STRING_LITERAL["\"" INTERPOLATION["$" PAREN_EXPR["(" NAME["a"] " "]]] NAME["b"]] ERROR[")" "c" "\""])~",
     "41@2..3 unclosed `(`; 8@0..0 unterminated literal; 2@5..5 invalid juxtaposition; "
     "28@6..7 trailing tokens after statement"},
};

// Blanks after the colon need not prevent quoting, but they add an error with an empty range
// directly behind the colon: 1..1 in `: x`, 3..3 in `a[: end]`. Keywords and operators such as
// `end` or `+` are quoted as bare tokens, while `.+` and `.=` get an OPERATOR_ATOM. In `:(end)`
// only the `(` is quoted, with an error at 2..2 where the expression should start, and `end)` is
// left over.
const GrammarCase QUOTE_CASES[] = {
    {":x", R"~(QUOTE_SYM[":" NAME["x"]])~", ""},
    {":1", R"~(QUOTE_SYM[":" LITERAL["1"]])~", ""},
    {":'a'", R"~(QUOTE_SYM[":" LITERAL["'a'"]])~", ""},
    {R"~(:"s")~", R"~(QUOTE_SYM[":" STRING_LITERAL["\"" "s" "\""]])~", ""},
    {R"~(:`s`)~", R"~(QUOTE_SYM[":" CMD_LITERAL["`" "s" "`"]])~", ""},
    {R"~(:var"a b")~", R"~(QUOTE_SYM[":" NONSTANDARD_IDENTIFIER["var" "\"" "a b" "\""]])~", ""},
    // Only var"..." is quoted among prefixed literals.
    {R"~(:r"x")~", R"~(OPERATOR_ATOM[":"] ERROR["r" "\"" "x" "\""])~", "28@1..2 trailing tokens after statement"},
    {":+", R"~(QUOTE_SYM[":" "+"])~", ""},
    {":.+", R"~(QUOTE_SYM[":" OPERATOR_ATOM[".+"]])~", ""},
    {":.=", R"~(QUOTE_SYM[":" OPERATOR_ATOM[".="]])~", ""},
    {":..", R"~(QUOTE_SYM[":" ".."])~", ""},
    {":+=", R"~(QUOTE_SYM[":" "+="])~", ""},
    {":\xE2\x89\x94", R"~(QUOTE_SYM[":" "≔"])~", ""},
    {":$", R"~(QUOTE_SYM[":" "$"])~", ""},
    {":end", R"~(QUOTE_SYM[":" "end"])~", ""},
    {":function", R"~(QUOTE_SYM[":" "function"])~", ""},
    {":true", R"~(QUOTE_SYM[":" "true"])~", ""},
    {":@foo", R"~(QUOTE_SYM[":" MACRO_CALL[MACRO_NAME["@" "foo"]]])~", ""},
    {":@foo x", R"~(QUOTE_SYM[":" MACRO_CALL[MACRO_NAME["@" "foo"] " " NAME["x"]]])~", ""},
    {"f(:@m)", R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[QUOTE_SYM[":" MACRO_CALL[MACRO_NAME["@" "m"]]]] ")"]])~", ""},
    {":(a + b)", R"~(QUOTE_SYM[":" PAREN_EXPR["(" BINARY_EXPR[NAME["a"] " " "+" " " NAME["b"]] ")"]])~", ""},
    {":(+)", R"~(QUOTE_SYM[":" PAREN_EXPR["(" OPERATOR_ATOM["+"] ")"]])~", ""},
    {":(=)", R"~(QUOTE_SYM[":" PAREN_EXPR["(" OPERATOR_ATOM["="] ")"]])~", ""},
    {":( :: )", R"~(QUOTE_SYM[":" PAREN_EXPR["(" " " OPERATOR_ATOM["::"] " " ")"]])~", ""},
    {":(...)", R"~(QUOTE_SYM[":" PAREN_EXPR["(" OPERATOR_ATOM["..."] ")"]])~", ""},
    // `.+` is not in the table: it goes through the parenthesis parser.
    {":(.+)", R"~(QUOTE_SYM[":" PAREN_EXPR["(" OPERATOR_ATOM[".+"] ")"]])~", ""},
    {":(end)", R"~(QUOTE_SYM[":" "("] ERROR["end" ")"])~",
     "6@2..2 expected expression after `:(`; 28@2..5 trailing tokens after statement"},
    {": x", R"~(QUOTE_SYM[":" " " NAME["x"]])~", "5@1..1 whitespace after `:`"},
    {":\n x", R"~(QUOTE_SYM[":" "\n" " " NAME["x"]])~", "5@1..1 whitespace after `:`"},
    // Before a block keyword after whitespace the colon is an operator.
    {": end", R"~(OPERATOR_ATOM[":"] " " ERROR["end"])~", "28@2..5 trailing tokens after statement"},
    // ... except `end` where it marks the last index.
    {"a[: end]", R"~(INDEX_EXPR[NAME["a"] ARG_LIST["[" ARG[QUOTE_SYM[":" " " "end"]] "]"]])~",
     "5@3..3 whitespace after `:`"},
    {"a[:]", R"~(INDEX_EXPR[NAME["a"] ARG_LIST["[" ARG[OPERATOR_ATOM[":"]] "]"]])~", ""},
    {"f(:, 1)", R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[OPERATOR_ATOM[":"]] "," " " ARG[LITERAL["1"]] ")"]])~", ""},
    // The whitespace error stays when nothing is quoted after all.
    {"f(: )", R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[OPERATOR_ATOM[":"]] " " ")"]])~", "5@3..3 whitespace after `:`"},
    {":(", R"~(QUOTE_SYM[":" ERROR["("]])~", "41@1..2 unclosed `(`"},
};

TEST(Strings, Literals) {
  for (const GrammarCase& c : LITERAL_CASES) check_grammar(c);
}

TEST(Strings, Interpolation) {
  for (const GrammarCase& c : INTERPOLATION_CASES) check_grammar(c);
}

TEST(Strings, UnterminatedAtTheEndOfInput) {
  for (const GrammarCase& c : UNTERMINATED_CASES) check_grammar(c);
}

TEST(Strings, ColonQuotes) {
  for (const GrammarCase& c : QUOTE_CASES) check_grammar(c);
}

// Interpolations nest through parse_statement, so its depth limit holds:
// deep input is reported, not a stack overflow.
TEST(Strings, DeepNestingIsCutShort) {
  // Two ways to nest: `"$(` goes through a string and its interpolation, `:(` through a colon
  // quote. Nothing is closed, so the depth grows with the number of copies.
  for (std::string_view unit : {R"~("$()~", ":("}) {
    std::string source;
    // 1200 copies make 3600 bytes of the first unit and 2400 of the second. The count has to stay
    // above the parser's depth limit, or no such error is due and the test fails.
    for (int i = 0; i < 1200; ++i) source += unit;
    ParseResult result = parse_source(source);
    // Cutting the descent short must not drop input: the tree still has to hold the source byte
    // for byte.
    EXPECT_EQ(result.root.text(), source);
    bool reported = false;
    // Unclosed brackets and literals may add errors of their own, so the loop looks for this one
    // kind and leaves the number and order of errors open.
    for (const ParseError& error : result.errors)
      reported |= error.kind == raw_error_kind(ParseErrorKind::NestingTooDeep);
    EXPECT_TRUE(reported) << unit;
  }
}

}  // namespace
