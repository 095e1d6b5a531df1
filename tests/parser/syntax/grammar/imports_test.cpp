/*
 * Golden checks of `import`, `using`, `export` and `public` statements: paths, operator and quoted
 * names, aliases, colons and the handling of leftovers. Table rows go through check_grammar, which
 * compares tree and errors as text. The last test nests statements inside path components through
 * interpolations and quotes, and checks that text and errors come out right without repeated
 * parsing. Plain names in these statements are bare tokens, not NAME nodes, so a NAME in a golden
 * tree marks a part parsed as an expression.
 */
#include <string>

#include <gtest/gtest.h>

#include "grammar_check.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// Dots follow the lexer's tokens: ".." is one token, and in "Base.+" the dot and the operator form
// the single token ".+". Whitespace between leading dots is allowed, as in ". .A", but whitespace
// between the dots and the name ends the path. Parentheses take two shapes: around a quoted
// operator they form a PAREN_EXPR, while around a plain name or an interpolation they are loose
// tokens of the path. A bare "import" is accepted without an error.
const GrammarCase PATH_CASES[] = {
    {"import A.B, C", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A" "." "B"] "," " " IMPORT_PATH["C"]])~", ""},
    {"import ..A", R"~(IMPORT_STMT["import" " " IMPORT_PATH[".." "A"]])~", ""},
    {"import . .A", R"~(IMPORT_STMT["import" " " IMPORT_PATH["." " " "." "A"]])~", ""},
    // Whitespace after the dots ends the path; the name is absorbed.
    {"import .. A", R"~(IMPORT_STMT["import" " " IMPORT_PATH[".."] " " "A"])~", ""},
    {"using A: b, c", R"~(USING_STMT["using" " " IMPORT_PATH["A"] ":" " " IMPORT_PATH["b"] "," " " IMPORT_PATH["c"]])~",
     ""},
    {"import A.@m", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A" "." MACRO_NAME["@" "m"]]])~", ""},
    {"import Base.+", R"~(IMPORT_STMT["import" " " IMPORT_PATH["Base" ".+"]])~", ""},
    {"import A...", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A" "..."]])~", ""},
    {"import Base.:+", R"~(IMPORT_STMT["import" " " IMPORT_PATH["Base" "." QUOTE_SYM[":" "+"]]])~", ""},
    {"import Base.(:+)",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["Base" "." PAREN_EXPR["(" QUOTE_SYM[":" "+"] ")"]]])~", ""},
    {"import var\"x\".y",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH[NONSTANDARD_IDENTIFIER["var" "\"" "x" "\""] "." "y"]])~", ""},
    {"import A.$x, $(y)",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["A" "." INTERPOLATION["$" "x"]] "," " " IMPORT_PATH[INTERPOLATION["$" PAREN_EXPR["(" NAME["y"] ")"]]]])~",
     ""},
    {"import A.(b).c", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A" "." "(" "b" ")" "." "c"]])~", ""},
    {"import ( b )", R"~(IMPORT_STMT["import" " " IMPORT_PATH["(" " " "b" " " ")"]])~", ""},
    {"import A.( $x )", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A" "." "(" " " INTERPOLATION["$" "x"] " " ")"]])~",
     ""},
    // The trivia before an item crosses lines and stays outside the path.
    {"import\n\nA", R"~(IMPORT_STMT["import" "\n" "\n" IMPORT_PATH["A"]])~", ""},
    {"import A,\n  B", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] "," "\n" "  " IMPORT_PATH["B"]])~", ""},
    {"import", R"~(IMPORT_STMT["import"])~", ""},
    {"import A; import B",
     R"~(TOPLEVEL_SEMICOLON[IMPORT_STMT["import" " " IMPORT_PATH["A"]] ";" " " IMPORT_STMT["import" " " IMPORT_PATH["B"]]])~",
     ""},
    {"x = import A", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " IMPORT_STMT["import" " " IMPORT_PATH["A"]]])~", ""},
};

// Where a quote stands decides whether it is valid. After a dot, as in "Base.:+", it is an
// ordinary component; as an item after the colon, ":y" is wrapped in an ERROR and reported on its
// `:` alone, hence 27..28. A quote tried after a dot and then given up must leave neither a node
// nor an error: in "import A.(:x y)" the path is just A, the following tokens are absorbed flat,
// and the single report is for the closing parenthesis that remains.
const GrammarCase NAME_CASES[] = {
    {"import Base: +, (-), (:x), :y",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["Base"] ":" " " IMPORT_PATH["+"] "," " " IMPORT_PATH["(" OPERATOR_ATOM["-"] ")"] "," " " IMPORT_PATH["(" ERROR[QUOTE_SYM[":" NAME["x"]]] ")"] "," " " IMPORT_PATH[ERROR[QUOTE_SYM[":" NAME["y"]]]]])~",
     "35@22..23 quoted symbol is not a valid import name; 35@27..28 quoted symbol is not a valid import name"},
    {"import A: ( : )",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] ":" " " IMPORT_PATH["(" " " OPERATOR_ATOM[":"] " " ")"]])~", ""},
    {"import A: @m as @n",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] ":" " " IMPORT_ALIAS[IMPORT_PATH[MACRO_NAME["@" "m"]] " " "as" " " MACRO_NAME["@" "n"]]])~",
     ""},
    // The quote's own error stays with a quote that is taken.
    {"import Base.: x", R"~(IMPORT_STMT["import" " " IMPORT_PATH["Base" "." QUOTE_SYM[":" " " NAME["x"]]]])~",
     "5@13..13 whitespace after `:`"},
    // A quote that does not parse leaves no error: the path ends before it.
    {"(import A.: )", R"~(PAREN_EXPR["(" IMPORT_STMT["import" " " IMPORT_PATH["A"] "." ":" " "] ")"])~", ""},
    {"import A.(:x y)", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] "." "(" ":" "x" " " "y"] ERROR[")"])~",
     "28@14..15 trailing tokens after statement"},
};

// An alias is valid in `import` unless a colon follows it, and in `using` only after the colon.
// The report covers the word `as`, so "using A as B" gives 8..10. "using A as B: c" breaks both
// rules: the alias is wrapped in two ERROR nodes, yet there is one report. A colon is accepted
// once, after a single path; a further one, or one after a comma list, puts the next path into an
// ERROR. That report covers the path and not the colon: in "import A, B: c" the colon is at 11 and
// the error at 13..14, the c.
const GrammarCase ALIAS_AND_COLON_CASES[] = {
    {"import A as B", R"~(IMPORT_STMT["import" " " IMPORT_ALIAS[IMPORT_PATH["A"] " " "as" " " "B"]])~", ""},
    {"import A: b as c",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] ":" " " IMPORT_ALIAS[IMPORT_PATH["b"] " " "as" " " "c"]])~", ""},
    {"using A: b as c",
     R"~(USING_STMT["using" " " IMPORT_PATH["A"] ":" " " IMPORT_ALIAS[IMPORT_PATH["b"] " " "as" " " "c"]])~", ""},
    {"using A as B", R"~(USING_STMT["using" " " ERROR[IMPORT_ALIAS[IMPORT_PATH["A"] " " "as" " " "B"]]])~",
     "34@8..10 invalid `as` alias"},
    {"import A as B: c",
     R"~(IMPORT_STMT["import" " " ERROR[IMPORT_ALIAS[IMPORT_PATH["A"] " " "as" " " "B"]] ":" " " IMPORT_PATH["c"]])~",
     "34@9..11 invalid `as` alias"},
    {"using A as B: c",
     R"~(USING_STMT["using" " " ERROR[ERROR[IMPORT_ALIAS[IMPORT_PATH["A"] " " "as" " " "B"]]] ":" " " IMPORT_PATH["c"]])~",
     "34@8..10 invalid `as` alias"},
    {"using A, B as C",
     R"~(USING_STMT["using" " " IMPORT_PATH["A"] "," " " ERROR[IMPORT_ALIAS[IMPORT_PATH["B"] " " "as" " " "C"]]])~",
     "34@11..13 invalid `as` alias"},
    {"import A, B as C",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] "," " " IMPORT_ALIAS[IMPORT_PATH["B"] " " "as" " " "C"]])~", ""},
    // Without an alias name the `as` is absorbed.
    {"import A as", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] " " "as"])~", ""},
    {"using .A: b as", R"~(USING_STMT["using" " " IMPORT_PATH["." "A"] ":" " " IMPORT_PATH["b"] " " "as"])~", ""},
    {"import A: b: c",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] ":" " " IMPORT_PATH["b"] ":" ERROR[" " IMPORT_PATH["c"]]])~",
     "29@13..14 recovery `:` in import"},
    {"import A, B: c",
     R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] "," " " IMPORT_PATH["B"] ":" ERROR[" " IMPORT_PATH["c"]]])~",
     "29@13..14 recovery `:` in import"},
    {"using A: b, c: d e",
     R"~(USING_STMT["using" " " IMPORT_PATH["A"] ":" " " IMPORT_PATH["b"] "," " " IMPORT_PATH["c"] ":" ERROR[" " IMPORT_PATH["d"]] " " "e"])~",
     "29@15..16 recovery `:` in import"},
    // An extra `:` before nothing that starts a path: an empty ERROR, no report.
    {"import A: : )", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] ":" " " ":" ERROR[] " "] ERROR[")"])~",
     "28@12..13 trailing tokens after statement"},
    // Leftovers up to the end of the statement are absorbed silently.
    {"import A (B)", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] " " "(" "B"] ERROR[")"])~",
     "28@11..12 trailing tokens after statement"},
    {"import A  # c", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"] "  "] "# c")~", ""},
};

// `export` goes on without a comma, so "export a b" has two items, while `public` stops after the
// first and leaves b as a trailing token. An item may be an interpolation, a macro name or a
// parenthesised operator. The tuple in "export a, (b, c)" is reported with a zero-width range at
// its start, 10..10, and its node stays in the tree without an ERROR around it.
const GrammarCase EXPORT_CASES[] = {
    {"export a, b", R"~(EXPORT_STMT["export" " " "a" "," " " "b"])~", ""},
    {"export a b", R"~(EXPORT_STMT["export" " " "a" " " "b"])~", ""},
    {"export @m, $x", R"~(EXPORT_STMT["export" " " MACRO_NAME["@" "m"] "," " " INTERPOLATION["$" "x"]])~", ""},
    {"export $(a)", R"~(EXPORT_STMT["export" " " INTERPOLATION["$" PAREN_EXPR["(" NAME["a"] ")"]]])~", ""},
    {"export\n  a,\n  b", R"~(EXPORT_STMT["export" "\n" "  " "a" "," "\n" "  " "b"])~", ""},
    {"export (+), var\"x\"",
     R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" "+" ")"] "," " " NONSTANDARD_IDENTIFIER["var" "\"" "x" "\""]])~", ""},
    {"export a, (b, c)",
     R"~(EXPORT_STMT["export" " " "a" "," " " TUPLE_EXPR["(" ARG[NAME["b"]] "," " " ARG[NAME["c"]] ")"]])~",
     "22@10..10 invalid `export` item: expected a single symbol"},
    {"public a, b", R"~(PUBLIC_STMT["public" " " "a" "," " " "b"])~", ""},
    {"public var\"x\", @m",
     R"~(PUBLIC_STMT["public" " " NONSTANDARD_IDENTIFIER["var" "\"" "x" "\""] "," " " MACRO_NAME["@" "m"]])~", ""},
    // `public` stops where no comma follows an item.
    {"public a b", R"~(PUBLIC_STMT["public" " " "a"] " " ERROR["b"])~", "28@9..10 trailing tokens after statement"},
    {"module M\npublic f, g\nend",
     R"~(MODULE_DEF["module" " " SIGNATURE[NAME["M"]] BLOCK["\n" PUBLIC_STMT["public" " " "f" "," " " "g"] "\n"] "end"])~",
     ""},
};

TEST(Imports, Paths) {
  for (const GrammarCase& c : PATH_CASES) check_grammar(c);
}

TEST(Imports, OperatorAndQuotedNames) {
  for (const GrammarCase& c : NAME_CASES) check_grammar(c);
}

TEST(Imports, AliasesAndColons) {
  for (const GrammarCase& c : ALIAS_AND_COLON_CASES) check_grammar(c);
}

TEST(Imports, ExportAndPublic) {
  for (const GrammarCase& c : EXPORT_CASES) check_grammar(c);
}

// Paths whose components nest statements: each level is parsed once, so 30
// levels finish at once and every quote is reported once.
TEST(Imports, NestedComponentsParseOnce) {
  std::string interpolated = "x";
  std::string quoted = "x";
  std::string dotted = "x";
  // Each round wraps the previous source in one more statement, starting from "x". After one round
  // quoted is "import A: (:(x))", and after two it is "import A: (:(import A: (:(x))))". The three
  // strings exercise different places where a component is parsed as an expression: an
  // interpolation, a quote after the colon and a quote after a dot.
  for (int i = 0; i < 30; ++i) {
    interpolated = "import $(" + interpolated + ")";
    quoted = "import A: (:(" + quoted + "))";
    dotted = "import A.(:(" + dotted + "))";
  }
  ParseResult a = parse_source(interpolated);
  EXPECT_EQ(a.root.text(), interpolated);
  EXPECT_TRUE(a.errors.empty());

  ParseResult b = parse_source(quoted);
  EXPECT_EQ(b.root.text(), quoted);
  // There is one invalid quote per level, so the count must match the 30 rounds of the loop; a
  // level parsed twice with its errors kept would raise it. The assertion comes before the loop
  // over the kinds because an empty list would pass that loop unnoticed.
  ASSERT_EQ(b.errors.size(), 30u);
  for (const ParseError& error : b.errors) EXPECT_EQ(error.kind, raw_error_kind(ParseErrorKind::QuotedImportName));

  // The nesting is the same as in quoted, but a quote after a dot is a valid component, so no
  // errors are expected here.
  ParseResult c = parse_source(dotted);
  EXPECT_EQ(c.root.text(), dotted);
  EXPECT_TRUE(c.errors.empty());
}

}  // namespace
