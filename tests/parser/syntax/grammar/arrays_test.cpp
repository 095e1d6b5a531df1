/*
 * Golden checks of bracketed, braced and parenthesised array syntax: empty forms, lists,
 * concatenations and comprehensions, with their errors. Table rows go one by one through
 * check_grammar, which compares the tree and the errors as text and checks that no source text is
 * lost. The tests at the end build their sources in loops; those are too large for a golden tree,
 * so they compare the reproduced text and the reported errors instead. They also guard the cost of
 * parsing, since work that doubles at each nesting level would keep them from finishing in
 * reasonable time.
 */
#include <string>

#include <gtest/gtest.h>

#include "grammar_check.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// With no separator other than commas the result is the list kind, VECT_EXPR or BRACES, and
// elements sit in ARG nodes. A newline next to a comma is plain trivia: "[a,\n b]" and "[a\n, b]"
// both stay lists, although a newline between two elements without a comma makes a matrix. An
// unclosed "[" gets a zero-width error at offset 0, while the tree keeps the bracket.
const GrammarCase EMPTY_AND_LIST_CASES[] = {
    {"[]", R"~(VECT_EXPR["[" "]"])~", ""},
    {"{}", R"~(BRACES["{" "}"])~", ""},
    {"[ ]", R"~(VECT_EXPR["[" " " "]"])~", ""},
    {"[a, b]", R"~(VECT_EXPR["[" ARG[NAME["a"]] "," " " ARG[NAME["b"]] "]"])~", ""},
    {"[a,\n b]", R"~(VECT_EXPR["[" ARG[NAME["a"]] "," "\n" " " ARG[NAME["b"]] "]"])~", ""},
    {"[a\n, b]", R"~(VECT_EXPR["[" ARG[NAME["a"]] "\n" "," " " ARG[NAME["b"]] "]"])~", ""},
    {"{a, b}", R"~(BRACES["{" ARG[NAME["a"]] "," " " ARG[NAME["b"]] "}"])~", ""},
    {"[a]", R"~(VECT_EXPR["[" ARG[NAME["a"]] "]"])~", ""},
    // The first element is parsed space-sensitively, the list element is not.
    {"[a - b]", R"~(VECT_EXPR["[" ARG[BINARY_EXPR[NAME["a"] " " "-" " " NAME["b"]]] "]"])~", ""},
    // No element starts at `;`, so the list parses it.
    {"[;a]", R"~(VECT_EXPR["[" PARAMETERS[";" ARG[NAME["a"]]] "]"])~", ""},
    // An error in a first element that the list parses again is reported once.
    {"[*x, y]",
     R"~(VECT_EXPR["[" ARG[UNARY_EXPR[ERROR[OPERATOR_ATOM["*"]] NAME["x"]]] "," " " ARG[NAME["y"]] "]"])~",
     "31@1..2 invalid operator in prefix position"},
    {"[[*x]]", R"~(VECT_EXPR["[" ARG[VECT_EXPR["[" ARG[UNARY_EXPR[ERROR[OPERATOR_ATOM["*"]] NAME["x"]]] "]"]] "]"])~",
     "31@2..3 invalid operator in prefix position"},
    {"[", R"~(VECT_EXPR["["])~", "12@0..0 unterminated argument list"},
};

// Semicolons without any element give the concatenation kind, unlike "[]" and "{}", which stay
// lists. Spaces and newlines around the semicolons do not change that, and with a type in front
// the MATRIX_EXPR is kept whole inside TYPED_MATRIX_EXPR.
const GrammarCase SEMICOLON_ONLY_CASES[] = {
    {"[;]", R"~(MATRIX_EXPR["[" ";" "]"])~", ""},
    {"[;;]", R"~(MATRIX_EXPR["[" ";" ";" "]"])~", ""},
    {"[ ;\n ]", R"~(MATRIX_EXPR["[" " " ";" "\n" " " "]"])~", ""},
    {"{ ; }", R"~(BRACESCAT_EXPR["{" " " ";" " " "}"])~", ""},
    {"T[;]", R"~(TYPED_MATRIX_EXPR[NAME["T"] MATRIX_EXPR["[" ";" "]"]])~", ""},
};

// A MATRIX_ROW appears when a stronger separator groups cells that a weaker one joins: "[a b]"
// holds its two cells directly, while "[1 2; 3 4]" wraps each pair. A row of one cell stays bare,
// as in "[a; b\n c]". With ";;;" the grouping goes one level further, so rows hold rows. Spacing
// decides where cells split: "[a -b]" is two cells, the second a unary minus, whereas "[a - b]" in
// the list cases is one binary expression.
const GrammarCase CONCATENATION_CASES[] = {
    {"[a b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[NAME["b"]] "]"])~", ""},
    {"[a;b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] ";" ARG[NAME["b"]] "]"])~", ""},
    {"[a;;b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] ";" ";" ARG[NAME["b"]] "]"])~", ""},
    {"[a\n b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] "\n" " " ARG[NAME["b"]] "]"])~", ""},
    {"[a # c\n b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " "# c" "\n" " " ARG[NAME["b"]] "]"])~", ""},
    // One cell and key level 0: the list kind.
    {"[a\n]", R"~(VECT_EXPR["[" ARG[NAME["a"]] "\n" "]"])~", ""},
    {"[a -b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[UNARY_EXPR["-" NAME["b"]]] "]"])~", ""},
    {"[\"a\" \"b\"]",
     R"~(MATRIX_EXPR["[" ARG[STRING_LITERAL["\"" "a" "\""]] " " ARG[STRING_LITERAL["\"" "b" "\""]] "]"])~", ""},
    {"[1 2]", R"~(MATRIX_EXPR["[" ARG[LITERAL["1"]] " " ARG[LITERAL["2"]] "]"])~", ""},
    {"[1; 2]", R"~(MATRIX_EXPR["[" ARG[LITERAL["1"]] ";" " " ARG[LITERAL["2"]] "]"])~", ""},
    {"[1 2; 3 4]",
     R"~(MATRIX_EXPR["[" MATRIX_ROW[ARG[LITERAL["1"]] " " ARG[LITERAL["2"]]] ";" " " MATRIX_ROW[ARG[LITERAL["3"]] " " ARG[LITERAL["4"]]] "]"])~",
     ""},
    {"[a b\n c d]",
     R"~(MATRIX_EXPR["[" MATRIX_ROW[ARG[NAME["a"]] " " ARG[NAME["b"]]] "\n" " " MATRIX_ROW[ARG[NAME["c"]] " " ARG[NAME["d"]]] "]"])~",
     ""},
    {"[a; b\n c]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] ";" " " ARG[NAME["b"]] "\n" " " ARG[NAME["c"]] "]"])~", ""},
    {"[1 2; 3 4;;; 5 6; 7 8]",
     R"~(MATRIX_EXPR["[" )~"
     R"~(MATRIX_ROW[MATRIX_ROW[ARG[LITERAL["1"]] " " ARG[LITERAL["2"]]] ";" " " MATRIX_ROW[ARG[LITERAL["3"]] " " ARG[LITERAL["4"]]]] )~"
     R"~(";" ";" ";" " " )~"
     R"~(MATRIX_ROW[MATRIX_ROW[ARG[LITERAL["5"]] " " ARG[LITERAL["6"]]] ";" " " MATRIX_ROW[ARG[LITERAL["7"]] " " ARG[LITERAL["8"]]]] )~"
     R"~("]"])~",
     ""},
    // The `;` of the trailing separator counts for the key level.
    {"[a;]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] ";" "]"])~", ""},
    {"[a b;]", R"~(MATRIX_EXPR["[" MATRIX_ROW[ARG[NAME["a"]] " " ARG[NAME["b"]]] ";" "]"])~", ""},
    {"[a b;;]", R"~(MATRIX_EXPR["[" MATRIX_ROW[ARG[NAME["a"]] " " ARG[NAME["b"]]] ";" ";" "]"])~", ""},
    {"{a b; c d}",
     R"~(BRACESCAT_EXPR["{" MATRIX_ROW[ARG[NAME["a"]] " " ARG[NAME["b"]]] ";" " " MATRIX_ROW[ARG[NAME["c"]] " " ARG[NAME["d"]]] "}"])~",
     ""},
    // A concatenation that reaches the end of the input has no closer and no error.
    {"[a b", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[NAME["b"]]])~", ""},
    {"[a\n", R"~(VECT_EXPR["[" ARG[NAME["a"]] "\n"])~", ""},
    // A token where no element starts is a cell of its own.
    {"[a b, c]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[NAME["b"]] ARG[","] " " ARG[NAME["c"]] "]"])~", ""},
    {"[a @m b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["b"]]] "]"])~", ""},
    {"T[a b]", R"~(TYPED_MATRIX_EXPR[NAME["T"] MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[NAME["b"]] "]"]])~", ""},
    {"T[a\n]", R"~(INDEX_EXPR[NAME["T"] ARG_LIST["[" ARG[NAME["a"]] "\n" "]"]])~", ""},
};

// The separator seen first sets the mode, and the one that conflicts with it is reported with a
// zero-width range. In "[a b;;c d]" the space comes first, so the error is at 4, where ";;"
// starts; in "[a;; b c]" the ";;" comes first, so it is at 6, the space between b and c. The tree
// is still built in full. The keyword `end` is a valid cell inside an index, as "x[[a end]]"
// shows, but in a plain array it ends the node early and the tokens left over land in an ERROR
// beside it.
const GrammarCase CONCATENATION_ERROR_CASES[] = {
    {"[a b;;c d]",
     R"~(MATRIX_EXPR["[" MATRIX_ROW[ARG[NAME["a"]] " " ARG[NAME["b"]]] ";" ";" MATRIX_ROW[ARG[NAME["c"]] " " ARG[NAME["d"]]] "]"])~",
     "16@4..4 cannot mix space and `;;` separators in an array"},
    // `;;` and a newline continue a row of spaces.
    {"[a b;;\n c d]",
     R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[NAME["b"]] ";" ";" "\n" " " ARG[NAME["c"]] " " ARG[NAME["d"]] "]"])~",
     ""},
    {"[a;; b c]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] ";" ";" " " MATRIX_ROW[ARG[NAME["b"]] " " ARG[NAME["c"]]] "]"])~",
     "16@6..6 cannot mix space and `;;` separators in an array"},
    // The walk goes on in the same mode and reports every mixed separator.
    {"[a b;;c d;;e]",
     R"~(MATRIX_EXPR["[" MATRIX_ROW[ARG[NAME["a"]] " " ARG[NAME["b"]]] ";" ";" MATRIX_ROW[ARG[NAME["c"]] " " ARG[NAME["d"]]] ";" ";" ARG[NAME["e"]] "]"])~",
     "16@4..4 cannot mix space and `;;` separators in an array; 16@9..9 cannot mix space and `;;` separators in an "
     "array"},
    // The array ends before `end`, which the caller gets.
    {"[a end]", R"~(VECT_EXPR["[" ARG[NAME["a"]] " "] ERROR["end" "]"])~",
     "17@2..2 misplaced `end` in array; 28@3..6 trailing tokens after statement"},
    {"[a b end]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[NAME["b"]] " "] ERROR["end" "]"])~",
     "17@4..4 misplaced `end` in array; 28@5..8 trailing tokens after statement"},
    {"x[[a end]]",
     R"~(INDEX_EXPR[NAME["x"] ARG_LIST["[" ARG[MATRIX_EXPR["[" ARG[NAME["a"]] " " ARG[END_MARKER["end"]] "]"]] "]"]])~",
     ""},
    {"[a@m b]", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] ARG[ERROR["@" "m" " " "b"]] "]"])~",
     "28@2..3 trailing tokens in array"},
    {"[a@m b", R"~(MATRIX_EXPR["[" ARG[NAME["a"]] ARG[ERROR["@" "m" " " "b"]]])~", "28@2..3 trailing tokens in array"},
    // Errors of the elements come first, the mixing check after the whole array.
    {"[a b;;*x]",
     R"~(MATRIX_EXPR["[" MATRIX_ROW[ARG[NAME["a"]] " " ARG[NAME["b"]]] ";" ";" ARG[UNARY_EXPR[ERROR[OPERATOR_ATOM["*"]] NAME["x"]]] "]"])~",
     "31@6..7 invalid operator in prefix position; 16@4..4 cannot mix space and `;;` separators in an array"},
};

// The element of a comprehension is a direct child, without the ARG that list elements get. The
// brackets choose the kind: "[" gives COMPREHENSION, "{" gives BRACES_COMPREHENSION, "(" gives
// GENERATOR, and "T{" wraps a GENERATOR in TYPED_COMPREHENSION. Trivia in front of the closing
// bracket, comments included, stays in the outer node and not in the last clause.
const GrammarCase COMPREHENSION_CASES[] = {
    {"[x for x in xs if p]",
     R"~(COMPREHENSION["[" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] " " COMPREHENSION_IF["if" " " NAME["p"]] "]"])~",
     ""},
    {"{x for x in xs}",
     R"~(BRACES_COMPREHENSION["{" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] "}"])~", ""},
    {"[x\n for x in xs]",
     R"~(COMPREHENSION["[" NAME["x"] "\n" " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] "]"])~", ""},
    {"[x for x in a for y in b]",
     R"~(COMPREHENSION["[" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["a"]] " " FOR_BINDING["for" " " NAME["y"] " " "in" " " NAME["b"]] "]"])~",
     ""},
    // Another `for` may follow a filter.
    {"[x for x in a if p for y in b]",
     R"~(COMPREHENSION["[" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["a"]] " " COMPREHENSION_IF["if" " " NAME["p"]] " " FOR_BINDING["for" " " NAME["y"] " " "in" " " NAME["b"]] "]"])~",
     ""},
    {"[x for x in xs if\n p]",
     R"~(COMPREHENSION["[" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] " " COMPREHENSION_IF["if" "\n" " " NAME["p"]] "]"])~",
     ""},
    {"[x for x in xs  # c\n]",
     R"~(COMPREHENSION["[" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] "  " "# c" "\n" "]"])~",
     ""},
    // A space-separated macro call in a first element ends at `for`.
    {"[@m x for x in xs]",
     R"~(COMPREHENSION["[" MACRO_CALL[MACRO_NAME["@" "m"] " " NAME["x"]] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] "]"])~",
     ""},
    {"(x for x in xs)",
     R"~(GENERATOR["(" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] ")"])~", ""},
    {"T{x for x in xs}",
     R"~(TYPED_COMPREHENSION[NAME["T"] GENERATOR["{" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] "}"]])~",
     ""},
};

// A missing closer is reported on the opening bracket, hence 0..1, however far the clauses reach.
// In the row with two filters the second `if` starts at 20: the comprehension closes before it
// without its bracket, which gives one error for the unclosed node and one for the leftovers. With
// "; z" after the clauses the parentheses become a PAREN_EXPR around the GENERATOR, and the rest
// goes into an ERROR.
const GrammarCase COMPREHENSION_ERROR_CASES[] = {
    {"[x for x in xs", R"~(COMPREHENSION["[" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]]])~",
     "42@0..1 unclosed comprehension"},
    {"[(x)for x in xs]",
     R"~(COMPREHENSION["[" PAREN_EXPR["(" NAME["x"] ")"] FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] "]"])~",
     "9@4..4 expected whitespace before `for`"},
    // Only one filter per clause: the comprehension ends before the second `if`.
    {"[x for x in xs if p if q]",
     R"~(COMPREHENSION["[" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["xs"]] " " COMPREHENSION_IF["if" " " NAME["p"]] " "] ERROR["if" " " "q" "]"])~",
     "42@0..1 unclosed comprehension; 28@20..22 trailing tokens after statement"},
    // Clauses parsed on trial and again report their errors once.
    {"(x for x in *y)",
     R"~(GENERATOR["(" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " UNARY_EXPR[ERROR[OPERATOR_ATOM["*"]] NAME["y"]]] ")"])~",
     "31@12..13 invalid operator in prefix position"},
    {"f(x for x in *y)",
     R"~(CALL_EXPR[NAME["f"] GENERATOR["(" NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " UNARY_EXPR[ERROR[OPERATOR_ATOM["*"]] NAME["y"]]] ")"]])~",
     "31@13..14 invalid operator in prefix position"},
    {"(x for x in *y; z)",
     R"~(PAREN_EXPR["(" GENERATOR[NAME["x"] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " UNARY_EXPR[ERROR[OPERATOR_ATOM["*"]] NAME["y"]]]] ERROR[";" " " "z"] ")"])~",
     "31@12..13 invalid operator in prefix position; 28@14..15 generator parameters require a call or curly "
     "expression"},
};

TEST(Arrays, EmptyBracketsAndLists) {
  for (const GrammarCase& c : EMPTY_AND_LIST_CASES) check_grammar(c);
}

TEST(Arrays, OnlySemicolons) {
  for (const GrammarCase& c : SEMICOLON_ONLY_CASES) check_grammar(c);
}

TEST(Arrays, Concatenations) {
  for (const GrammarCase& c : CONCATENATION_CASES) check_grammar(c);
}

TEST(Arrays, ConcatenationErrors) {
  for (const GrammarCase& c : CONCATENATION_ERROR_CASES) check_grammar(c);
}

TEST(Arrays, Comprehensions) {
  for (const GrammarCase& c : COMPREHENSION_CASES) check_grammar(c);
}

TEST(Arrays, ComprehensionErrors) {
  for (const GrammarCase& c : COMPREHENSION_ERROR_CASES) check_grammar(c);
}

// Many distinct separator levels nest rows deeply; the tree must still hold
// every token.
TEST(Arrays, ManySeparatorLevels) {
  std::string source = "[x";
  // The runs get shorter from 1000 down to 1, so each later separator binds tighter than the one
  // before and the remainder nests one row deeper. In rising order the earlier cells would be
  // grouped instead. The source has no spaces, so the rule against mixing spaces with `;;` cannot
  // add errors here.
  for (int level = 1000; level >= 1; --level) source += std::string(static_cast<size_t>(level), ';') + "x";
  source += "]";
  ParseResult result = parse_source(source);
  EXPECT_EQ(result.root.text(), source);
  EXPECT_TRUE(result.errors.empty()) << compact_errors(result.errors);
}

// Repeats the opener and the closer depth times around one inner text; depth 3 with "[", "x" and
// "]" gives "[[[x]]]". The closer is repeated as it is, not mirrored, so a closer of several
// characters has to be in closing order already.
std::string nested(int depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string source;
  for (int i = 0; i < depth; ++i) source += open;
  source += inner;
  for (int i = 0; i < depth; ++i) source += close;
  return source;
}

// A first element (or generator clauses) parsed again after a trial would
// double the work at every level; nested 30 deep this must still finish at
// once, with the error inside reported exactly once.
TEST(Arrays, NestedFirstElements) {
  struct Case {
    std::string_view open, close;
    // Equals 30 times the length of the opener, because the `*` follows directly after the last
    // one. "(x for x in " has 12 characters, so its error starts at 360; "(x for x in y if (" has
    // 18, which gives 540. Changing an opener or the depth below means recomputing this value.
    uint32_t error_start;  // of the `*` inside
  };
  const Case cases[] = {{"[", "]", 30},
                        {"{", "}", 30},
                        {"[", ", 1]", 30},
                        {"a[", "]", 60},
                        {"[(", ")]", 60},
                        {"T[", " 1]", 60},
                        // Generators in iterables: their clauses are parsed on trial first.
                        {"(x for x in ", ")", 360},
                        {"f(x for x in ", ")", 390},
                        {"[x for x in ", "]", 360},
                        {"(x for x in y if (", "))", 540}};
  for (const Case& c : cases) {
    // At depth 30 a parser that handles each level twice would reach the innermost element 2^30
    // times, about a billion, so a regression shows up as a test that does not end.
    std::string source = nested(30, c.open, "*x", c.close);
    ParseResult result = parse_source(source);
    EXPECT_EQ(result.root.text(), source);
    // Compares the whole error list and not just its first entry, so a second copy of the inner
    // error, left behind by a trial parse, fails the test.
    EXPECT_EQ(compact_errors(result.errors),
              std::to_string(31) + "@" + std::to_string(c.error_start) + ".." + std::to_string(c.error_start + 1) +
                  " invalid operator in prefix position")
        << source;
  }
  // The sources above are checked without their trees. This shallow one pins the shape: each
  // bracket pair yields a single VECT_EXPR with one ARG, with nothing duplicated or dropped by
  // parsing on trial.
  std::string deep = nested(3, "[", "x", "]");
  EXPECT_EQ(compact_tree(parse_source(deep).root),
            R"~(VECT_EXPR["[" ARG[VECT_EXPR["[" ARG[VECT_EXPR["[" ARG[NAME["x"]] "]"]] "]"]] "]"])~");
}

}  // namespace
