/*
 * Feeds short macro calls to the grammar and compares the resulting tree and errors with
 * written-out expectations. Three tables cover arguments, names and the line after `@doc`; each
 * row holds a source text, its expected tree and its expected errors, and a loop hands the rows to
 * check_grammar. Two more tests leave the tables behind: one calls the token-level functions
 * through a Lexed parser, the other parses generated, deeply nested text and checks that the tree
 * still spells out the source.
 */
#include <string>

#include <gtest/gtest.h>

#include "grammar_check.hpp"
#include "syntax/grammar/grammar.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::syntax::grammar;

namespace {

// In an expected tree, NODE[...] encloses its children and a quoted string is a token; read in
// order, the quoted pieces spell the source, spaces included. The place of a comment is checked
// too: `@m #= c =# x` has it inside MACRO_CALL because an argument follows, `@m x #= c =#` has it
// outside. The raw strings need the `~` delimiter because trees contain `")"`, whose `)"` would
// end a plain raw string.
const GrammarCase ARGUMENT_CASES[] = {
    {"@m a b", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["a"] " " NAME["b"]])~", ""},
    {"@m(a, b)", R"~(MACRO_CALL[MACRO_NAME["@" "m"] ARG_LIST["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]])~", ""},
    // With a space the parentheses are one argument.
    {"@m (a, b)", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " TUPLE_EXPR["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]])~",
     ""},
    {"@m [1, 2]",
     R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " VECT_EXPR["[" ARG[LITERAL["1"]] "," " " ARG[LITERAL["2"]] "]"]])~", ""},
    {"@m[1, 2]", R"~(MACRO_CALL[MACRO_NAME["@" "m"] VECT_EXPR["[" ARG[LITERAL["1"]] "," " " ARG[LITERAL["2"]] "]"]])~",
     ""},
    {"@m{T}", R"~(MACRO_CALL[MACRO_NAME["@" "m"] BRACES["{" ARG[NAME["T"]] "}"]])~", ""},
    // Arguments sit in statement position, so a comma makes them a tuple.
    {"@m a, b", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " BARE_TUPLE_EXPR[NAME["a"] "," " " NAME["b"]]])~", ""},
    {"f(@m a, b)",
     R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[MACRO_CALL[MACRO_NAME["@" "m"] " " BARE_TUPLE_EXPR[NAME["a"] "," " " NAME["b"]]]] ")"]])~",
     ""},
    {"@m a # note", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["a"]] " " "# note")~", ""},
    {"@m a\nb", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["a"]] "\n" NAME["b"])~", ""},
    {"@m a; b", R"~(TOPLEVEL_SEMICOLON[MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["a"]] ";" " " NAME["b"]])~", ""},
    // Whitespace splits an operator from its operand, as inside brackets.
    {"@m a +b", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["a"] " " UNARY_EXPR["+" NAME["b"]]])~", ""},
    {"@m #= c =# x", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " "#= c =#" " " NAME["x"]])~", ""},
    {"@m x #= c =#", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["x"]] " " "#= c =#")~", ""},
    {"@time @m x", R"~(MACRO_CALL[MACRO_NAME["@" "time"] " " MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["x"]]])~", ""},
    {"@m begin x end", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " BEGIN_EXPR["begin" BLOCK[" " NAME["x"] " "] "end"]])~",
     ""},
    {"x = @m a b",
     R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["a"] " " NAME["b"]]])~", ""},
    // In a generator the `for` ends the arguments.
    {"[@m a for a in b]",
     R"~(COMPREHENSION["[" MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["a"]] " " FOR_BINDING["for" " " NAME["a"] " " "in" " " NAME["b"]] "]"])~",
     ""},
    // A broadcast `.(` ends the arguments; the call is reported elsewhere.
    {"@m.(x)", R"~(DOT_CALL_EXPR[MACRO_CALL[MACRO_NAME["@" "m"]] "." ARG_LIST["(" ARG[NAME["x"]] ")"]])~",
     "24@3..3 broadcast call on a macro name"},
    {"@m(a)[1]",
     R"~(INDEX_EXPR[MACRO_CALL[MACRO_NAME["@" "m"] ARG_LIST["(" ARG[NAME["a"]] ")"]] ARG_LIST["[" ARG[LITERAL["1"]] "]"]])~",
     ""},
};

const GrammarCase NAME_CASES[] = {
    {"@. x + y", R"~(MACRO_CALL[MACRO_NAME["@" "."] " " BINARY_EXPR[NAME["x"] " " "+" " " NAME["y"]]])~", ""},
    {"@end", R"~(MACRO_CALL[MACRO_NAME["@" "end"]])~", ""},
    {"@+ x", R"~(MACRO_CALL[MACRO_NAME["@" "+"] " " NAME["x"]])~", ""},
    {"@A.b.c x", R"~(MACRO_CALL[MACRO_NAME["@" "A" "." "b" "." "c"] " " NAME["x"]])~", ""},
    {"@A.$b x", R"~(MACRO_CALL[MACRO_NAME["@" "A" "." "$" "b"] " " NAME["x"]])~",
     "26@0..0 invalid qualified macro name"},
    {"@A.b.$c x", R"~(MACRO_CALL[MACRO_NAME["@" "A" "." "b" "." "$" "c"] " " NAME["x"]])~",
     "26@0..0 invalid qualified macro name"},
    // Only a last interpolated component is reported.
    {"@A.$b.c x", R"~(MACRO_CALL[MACRO_NAME["@" "A" "." "$" "b" "." "c"] " " NAME["x"]])~", ""},
    {"@A.@b x", R"~(MACRO_CALL[MACRO_NAME["@" "A" "." "@" "b"] " " NAME["x"]])~",
     "26@0..0 invalid qualified macro name"},
    {"x; @A.@b", R"~(TOPLEVEL_SEMICOLON[NAME["x"] ";" " " MACRO_CALL[MACRO_NAME["@" "A" "." "@" "b"]]])~",
     "26@3..3 invalid qualified macro name"},
    {"Base.@time f(x)",
     R"~(MACRO_CALL[MACRO_NAME[NAME["Base"] "." "@" "time"] " " CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]]])~",
     ""},
    {"A.@b.c", R"~(MACRO_CALL[MACRO_NAME[NAME["A"] "." "@" "b" "." "c"]])~", "25@2..2 misplaced macro sigil"},
    {"@[1] x", R"~(MACRO_CALL[MACRO_NAME["@" VECT_EXPR["[" ARG[LITERAL["1"]] "]"]] " " NAME["x"]])~",
     "23@1..1 invalid macro name"},
    {"@{a} x", R"~(MACRO_CALL[MACRO_NAME["@" BRACES["{" ARG[NAME["a"]] "}"]] " " NAME["x"]])~",
     "23@1..1 invalid macro name"},
    {"@( m ) x", R"~(MACRO_CALL[MACRO_NAME["@" "(" " " "m" " " ")"] " " NAME["x"]])~", ""},
    // Not a name in parentheses: no name, and the parentheses are arguments.
    {"@(a+b)", R"~(MACRO_CALL[MACRO_NAME["@"] ARG_LIST["(" ARG[BINARY_EXPR[NAME["a"] "+" NAME["b"]]] ")"]])~", ""},
    {"@ x", R"~(MACRO_CALL[MACRO_NAME["@"] " " NAME["x"]])~", ""},
    {"@:x", R"~(MACRO_CALL[MACRO_NAME["@"] QUOTE_SYM[":" NAME["x"]]])~", ""},
    {"@var\"x\" 1", R"~(MACRO_CALL[MACRO_NAME["@" NONSTANDARD_IDENTIFIER["var" "\"" "x" "\""]] " " LITERAL["1"]])~",
     ""},
    // A triple-quoted `var` string is an ordinary prefixed string.
    {"@m var\"\"\"x\"\"\"", R"~(MACRO_CALL[MACRO_NAME["@" "m"] " " STRING_LITERAL["var" "\"\"\"" "x" "\"\"\""]])~", ""},
};

// The place of the "\n" token tells the outcomes apart: inside MACRO_CALL the next line was taken
// as the second argument, outside it the call ended with its string. `@doc "d" f` has its second
// argument on the same line already, and in `@doc("d")` the `)` completes the arguments, so `f`
// below it is a separate statement.
const GrammarCase DOC_CASES[] = {
    {"@doc \"text\"\nf(x) = 1",
     R"~(MACRO_CALL[MACRO_NAME["@" "doc"] " " STRING_LITERAL["\"" "text" "\""] "\n" ASSIGNMENT_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] " " "=" " " LITERAL["1"]]])~",
     ""},
    {"@doc \"d\"\n  f", R"~(MACRO_CALL[MACRO_NAME["@" "doc"] " " STRING_LITERAL["\"" "d" "\""] "\n" "  " NAME["f"]])~",
     ""},
    {"Base.@doc \"d\"\nf",
     R"~(MACRO_CALL[MACRO_NAME[NAME["Base"] "." "@" "doc"] " " STRING_LITERAL["\"" "d" "\""] "\n" NAME["f"]])~", ""},
    {"@doc \"d\" f", R"~(MACRO_CALL[MACRO_NAME["@" "doc"] " " STRING_LITERAL["\"" "d" "\""] " " NAME["f"]])~", ""},
    // A closer, a comment line or a blank line after it: one argument only.
    {"begin\n@doc \"text\"\nend",
     R"~(BEGIN_EXPR["begin" BLOCK["\n" MACRO_CALL[MACRO_NAME["@" "doc"] " " STRING_LITERAL["\"" "text" "\""]] "\n"] "end"])~",
     ""},
    {"@doc \"d\"\n# c\nf",
     R"~(MACRO_CALL[MACRO_NAME["@" "doc"] " " STRING_LITERAL["\"" "d" "\""]] "\n" "# c" "\n" NAME["f"])~", ""},
    {"@doc \"d\"\n\nf", R"~(MACRO_CALL[MACRO_NAME["@" "doc"] " " STRING_LITERAL["\"" "d" "\""]] "\n" "\n" NAME["f"])~",
     ""},
    // Only `doc` as the last token of the name takes the next line.
    {"@docs \"d\"\nf", R"~(MACRO_CALL[MACRO_NAME["@" "docs"] " " STRING_LITERAL["\"" "d" "\""]] "\n" NAME["f"])~", ""},
    {"@doc(\"d\")\nf",
     R"~(MACRO_CALL[MACRO_NAME["@" "doc"] ARG_LIST["(" ARG[STRING_LITERAL["\"" "d" "\""]] ")"]] "\n" NAME["f"])~", ""},
};

TEST(MacroCalls, Arguments) {
  for (const GrammarCase& c : ARGUMENT_CASES) check_grammar(c);
}

TEST(MacroCalls, Names) {
  for (const GrammarCase& c : NAME_CASES) check_grammar(c);
}

TEST(MacroCalls, DocTakesTheNextLine) {
  for (const GrammarCase& c : DOC_CASES) check_grammar(c);
}

// A parser over the lexed text, for the token-level tests.
struct Lexed {
  // Members are built in declaration order and the later ones are made from the earlier ones, so
  // this order must stay.
  std::string text;
  std::vector<LexToken> tokens;
  std::vector<ParseError> errors;
  ParseInput input;
  Parser parser;
  // By the time lex runs, `source` has been moved from, so lex must read the member `text`.
  explicit Lexed(std::string source)
      : text(std::move(source)), tokens(lex(text)), input(text, tokens, errors), parser(input) {}
};

TEST(MacroCalls, NonstandardIdentifierStart) {
  Lexed plain("var\"x\"");
  EXPECT_TRUE(is_nonstandard_identifier_start(plain.parser, 0));
  EventList events;
  // The returned position is one past the last token used; equality with the token count shows
  // that nothing was left over.
  EXPECT_EQ(parse_nonstandard_identifier(plain.parser, 0, events), std::optional<Pos>(plain.tokens.size()));
  EXPECT_FALSE(events.empty());

  // Four near misses: a triple quote, another prefix, no string at all, and a space with a
  // parenthesis after `var`.
  for (const char* source : {"var\"\"\"x\"\"\"", "r\"x\"", "var", "var (\"x\")"}) {
    Lexed other(source);
    EXPECT_FALSE(is_nonstandard_identifier_start(other.parser, 0)) << source;
    EventList none;
    EXPECT_FALSE(parse_nonstandard_identifier(other.parser, 0, none)) << source;
    // A refusal must add no events, or they would stay behind in the list the caller passed in.
    EXPECT_TRUE(none.empty()) << source;
  }
}

// Macro names nested in brackets and arguments in macro arguments stay
// within the nesting limit and keep every token.
TEST(MacroCalls, DeepNesting) {
  std::string names;
  // The name of each macro is a vector holding the next macro, and the `y` after the bracket is
  // its argument. Two levels read `@[@[x] y] y`.
  for (int i = 0; i < 40; ++i) names += "@[";
  names += "x";
  for (int i = 0; i < 40; ++i) names += "] y";
  ParseResult nested_names = parse_source(names);
  EXPECT_EQ(nested_names.root.text(), names);
  // One error per level, as for `@[1] x` in the name cases. The exact count also catches a level
  // that is reported twice.
  EXPECT_EQ(nested_names.errors.size(), 40u);

  std::string calls;
  // Each `@m` takes the next one as its argument, as in `@time @m x`, so the calls nest 1200 deep
  // instead of standing side by side.
  for (int i = 0; i < 1200; ++i) calls += "@m ";
  calls += "x";
  ParseResult deep = parse_source(calls);
  EXPECT_EQ(deep.root.text(), calls);
  // Ends the test on an empty list, because the next check reads its first element.
  ASSERT_FALSE(deep.errors.empty());
  EXPECT_EQ(deep.errors[0].kind, raw_error_kind(ParseErrorKind::NestingTooDeep));
}

}  // namespace
