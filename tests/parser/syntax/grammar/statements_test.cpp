/*
 * Pins down how statements and block constructs are parsed: the trees they yield and the errors
 * for input that is incomplete or misplaced. Tables of source, expected tree and expected errors
 * are grouped by construct, and a short test per table passes the rows to check_grammar. The last
 * two tests build their input in loops and call parse_source themselves, since scale is the point
 * there: thousands of nested blocks must meet a depth limit without losing text, and loops nested
 * thirty deep must not make the parser repeat its work.
 */
#include <string>

#include <gtest/gtest.h>

#include "grammar_check.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// Separators and spaces belong to the BLOCK, while `end` belongs to the construct around it. What
// a closer does depends on its place: in `begin ) end` it stands where a statement could start and
// stays in the block; in `begin x) end` it follows a statement and ends the block. In that second
// case the ERROR node takes in `end` as well, so `begin` is reported as unclosed. A
// trailing-tokens error covers the first leftover token alone: `if a b c end` gives 7..8 for `c`,
// though the ERROR node also holds the space.
const GrammarCase BLOCK_CASES[] = {
    {"begin end", R"~(BEGIN_EXPR["begin" BLOCK[" "] "end"])~", ""},
    {"begin x; y end", R"~(BEGIN_EXPR["begin" BLOCK[" " NAME["x"] ";" " " NAME["y"] " "] "end"])~", ""},
    {"quote\n  x\nend", R"~(QUOTE_EXPR["quote" BLOCK["\n" "  " NAME["x"] "\n"] "end"])~", ""},
    // A second statement on the line ends the block; `end` then closes it
    // after the tokens the block left.
    {"if a b end", R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK[" " NAME["b"] " "] "end"])~", ""},
    {"if a b c end", R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK[" " NAME["b"] " "] ERROR["c" " "] "end"])~",
     "28@7..8 trailing tokens after statement"},
    // A closer ends the block and is left to the enclosing level.
    {"begin x) end", R"~(BEGIN_EXPR["begin" BLOCK[" " NAME["x"]]] ERROR[")" " " "end"])~",
     "0@0..5 expected `end`; 28@7..8 trailing tokens after statement"},
    {"begin x ) y end", R"~(BEGIN_EXPR["begin" BLOCK[" " NAME["x"] " "]] ERROR[")" " " "y" " " "end"])~",
     "0@0..5 expected `end`; 28@8..9 trailing tokens after statement"},
    // Stray closers and block keywords inside a block are kept silently.
    {"begin ) end", R"~(BEGIN_EXPR["begin" BLOCK[" " ")" " "] "end"])~", ""},
    {"while x else end", R"~(WHILE_EXPR["while" " " CONDITION[NAME["x"]] BLOCK[" " "else" " "] "end"])~", ""},
    // A docstring and its statement stay together in keyword blocks, not in
    // function bodies.
    {R"~(begin "doc" f(x) end)~",
     R"~(BEGIN_EXPR["begin" BLOCK[" " DOC[STRING_LITERAL["\"" "doc" "\""] " " CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]]] " "] "end"])~",
     ""},
    {R"~(begin "doc" f g end)~",
     R"~(BEGIN_EXPR["begin" BLOCK[" " DOC[STRING_LITERAL["\"" "doc" "\""] " " NAME["f"]] " "] ERROR["g" " "] "end"])~",
     "28@14..15 trailing tokens after statement"},
    {R"~(begin r"doc" f end)~",
     R"~(BEGIN_EXPR["begin" BLOCK[" " STRING_LITERAL["r" "\"" "doc" "\""] " "] ERROR["f" " "] "end"])~",
     "28@13..14 trailing tokens after statement"},
    // Block constructs are primaries.
    {"x = if c 1 else 2 end",
     R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " IF_EXPR["if" " " CONDITION[NAME["c"]] BLOCK[" " LITERAL["1"] " "] ELSE_CLAUSE["else" BLOCK[" " LITERAL["2"] " "]] "end"]])~",
     ""},
    {"begin end.x", R"~(BINARY_EXPR[BEGIN_EXPR["begin" BLOCK[" "] "end"] "." NAME["x"]])~", ""},
    {"a[begin]", R"~(INDEX_EXPR[NAME["a"] ARG_LIST["[" ARG[BEGIN_MARKER["begin"]] "]"]])~", ""},
};

// `else if` becomes an ELSEIF_CLAUSE when both words share a line, and its error points at 0..2,
// the opening `if`. With a newline between them the second `if` is a nested block and needs its
// own `end`. A catch variable must likewise share the line of `catch`; on the next line, `x` is a
// statement of the block. A missing condition leaves out the CONDITION node, but an empty body
// still gives `BLOCK[]`. Errors are not sorted by position: `try x else y end` lists the `else` at
// 6..10 before the `try` at 0..3.
const GrammarCase CONTROL_FLOW_CASES[] = {
    {"if x", R"~(IF_EXPR["if" " " CONDITION[NAME["x"]] BLOCK[]])~", "0@0..2 expected `end`"},
    {"while end", R"~(WHILE_EXPR["while" " " BLOCK[] "end"])~", "40@0..5 expected a condition"},
    {"if a; elseif b; else; end",
     R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK[";" " "] ELSEIF_CLAUSE["elseif" " " CONDITION[NAME["b"]] BLOCK[";" " "]] ELSE_CLAUSE["else" BLOCK[";" " "]] "end"])~",
     ""},
    {"if a\nelse if b\nend",
     R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK["\n"] ELSEIF_CLAUSE["else" " " "if" " " CONDITION[NAME["b"]] BLOCK["\n"]] "end"])~",
     "15@0..2 `else if` should be `elseif`"},
    {"if a\nelse\nif b end\nend",
     R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK["\n"] ELSE_CLAUSE["else" BLOCK["\n" IF_EXPR["if" " " CONDITION[NAME["b"]] BLOCK[" "] "end"] "\n"]] "end"])~",
     ""},
    // An `elseif` after the `else` branch stays inside that branch.
    {"if a else elseif b end",
     R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK[" "] ELSE_CLAUSE["else" BLOCK[" " "elseif" " " NAME["b"] " "]] "end"])~",
     ""},
    {"while a; b end", R"~(WHILE_EXPR["while" " " CONDITION[NAME["a"]] BLOCK[";" " " NAME["b"] " "] "end"])~", ""},
    {"try x end", R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] "end"])~", "1@0..3 expected `catch` or `finally`"},
    {"try x else y end",
     R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] ELSE_CLAUSE["else" ERROR[BLOCK[" " NAME["y"] " "]]] "end"])~",
     "30@6..10 `else` without `catch`; 1@0..3 expected `catch` or `finally`"},
    {"try x catch e y else z finally w end",
     R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] CATCH_CLAUSE["catch" " " NAME["e"] BLOCK[" " NAME["y"] " "]] ELSE_CLAUSE["else" BLOCK[" " NAME["z"] " "]] FINALLY_CLAUSE["finally" BLOCK[" " NAME["w"] " "]] "end"])~",
     ""},
    {"try x finally y catch e z end",
     R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] FINALLY_CLAUSE["finally" BLOCK[" " NAME["y"] " "]] CATCH_CLAUSE["catch" " " NAME["e"] BLOCK[" " NAME["z"] " "]] "end"])~",
     ""},
    {"try\ncatch e\nend", R"~(TRY_EXPR["try" BLOCK["\n"] CATCH_CLAUSE["catch" " " NAME["e"] BLOCK["\n"]] "end"])~", ""},
    {"try\ncatch\nx\nend", R"~(TRY_EXPR["try" BLOCK["\n"] CATCH_CLAUSE["catch" BLOCK["\n" NAME["x"] "\n"]] "end"])~",
     ""},
    {"try; catch; x end",
     R"~(TRY_EXPR["try" BLOCK[";" " "] CATCH_CLAUSE["catch" BLOCK[";" " " NAME["x"] " "]] "end"])~", ""},
    {"typegroup\nstruct A end\nend",
     R"~(TYPEGROUP_DEF["typegroup" BLOCK["\n" STRUCT_DEF["struct" " " SIGNATURE[NAME["A"]] BLOCK[" "] "end"] "\n"] "end"])~",
     ""},
    {"typegroup(x)", R"~(CALL_EXPR[NAME["typegroup"] ARG_LIST["(" ARG[NAME["x"]] ")"]])~", ""},
};

// The word `outer` is a marker when a variable follows it, as in `outer i`; before `=`, `in` or a
// call it is the name of the variable. With `=`, a plain loop wraps variable and range in an
// ASSIGNMENT_EXPR, but after the marker the `=` sits directly in FOR_BINDING. A newline right
// after `for` or `let` means there are no bindings, so `x in xs` on the next line becomes a
// statement of the block. After a comma, a `let` list goes on across the newline unless `end`
// comes next.
const GrammarCase BINDING_CASES[] = {
    {"for outer i in xs end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[OUTER_BINDING["outer" " " NAME["i"]] " " "in" " " NAME["xs"]] BLOCK[" "] "end"])~",
     ""},
    {"for outer = 1:3 end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[ASSIGNMENT_EXPR[NAME["outer"] " " "=" " " BINARY_EXPR[LITERAL["1"] ":" LITERAL["3"]]]] BLOCK[" "] "end"])~",
     ""},
    {"for outer in xs end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[NAME["outer"] " " "in" " " NAME["xs"]] BLOCK[" "] "end"])~", ""},
    // "outer" followed by a call is the variable itself.
    {"for outer(x) in xs end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[CALL_EXPR[NAME["outer"] ARG_LIST["(" ARG[NAME["x"]] ")"]] " " "in" " " NAME["xs"]] BLOCK[" "] "end"])~",
     ""},
    {"for outer i = 1:3 end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[OUTER_BINDING["outer" " " NAME["i"]] " " "=" " " BINARY_EXPR[LITERAL["1"] ":" LITERAL["3"]]] BLOCK[" "] "end"])~",
     ""},
    {"for i = 1:3, j in xs end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[ASSIGNMENT_EXPR[NAME["i"] " " "=" " " BINARY_EXPR[LITERAL["1"] ":" LITERAL["3"]]] "," " " NAME["j"] " " "in" " " NAME["xs"]] BLOCK[" "] "end"])~",
     ""},
    {"for i \xE2\x88\x88 xs end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[NAME["i"] " " "∈" " " NAME["xs"]] BLOCK[" "] "end"])~", ""},
    // `isa` is no operator in a loop variable: the binding ends at `x`.
    {"for x isa T in xs end",
     R"~(FOR_EXPR["for" " " FOR_BINDING[NAME["x"]] BLOCK[" " NAME["isa"] " "] ERROR["T" " " "in" " " "xs" " "] "end"])~",
     "28@10..11 trailing tokens after statement"},
    {"for\nx in xs\nend", R"~(FOR_EXPR["for" BLOCK["\n" BINARY_EXPR[NAME["x"] " " "in" " " NAME["xs"]] "\n"] "end"])~",
     ""},
    {"let\nx end", R"~(LET_EXPR["let" BLOCK["\n" NAME["x"] " "] "end"])~", ""},
    {"let a = 1, b end",
     R"~(LET_EXPR["let" " " LET_BINDINGS[ASSIGNMENT_EXPR[NAME["a"] " " "=" " " LITERAL["1"]] "," " " NAME["b"]] BLOCK[" "] "end"])~",
     ""},
    {"let a,\nb end", R"~(LET_EXPR["let" " " LET_BINDINGS[NAME["a"] "," "\n" NAME["b"]] BLOCK[" "] "end"])~", ""},
    // A trailing comma leaves the line end to the block.
    {"let a,\nend", R"~(LET_EXPR["let" " " LET_BINDINGS[NAME["a"] ","] BLOCK["\n"] "end"])~", ""},
    {"let a = 1; a end",
     R"~(LET_EXPR["let" " " LET_BINDINGS[ASSIGNMENT_EXPR[NAME["a"] " " "=" " " LITERAL["1"]]] BLOCK[";" " " NAME["a"] " "] "end"])~",
     ""},
};

// The parameters keep the shape of the text: `a, b` gives two names, `(a, b)` one tuple. In `do
// end` the space after `do` stays outside the empty BLOCK, whereas in `do; end` the semicolon
// opens the block and the space after it goes in. The finished DO_EXPR serves as an operand, so
// the `+ 1` after `end` applies to the whole call with its block.
const GrammarCase DO_CASES[] = {
    {"f(x) do; end",
     R"~(DO_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] " " "do" BLOCK[";" " "] "end"])~", ""},
    {"f(x) do a, b\nend",
     R"~(DO_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] " " "do" " " DO_PARAMS[NAME["a"] "," " " NAME["b"]] BLOCK["\n"] "end"])~",
     ""},
    {"f(x) do (a, b)\nend",
     R"~(DO_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] " " "do" " " DO_PARAMS[TUPLE_EXPR["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]] BLOCK["\n"] "end"])~",
     ""},
    {"f do x end", R"~(DO_EXPR[NAME["f"] " " "do" " " DO_PARAMS[NAME["x"]] BLOCK[" "] "end"])~", ""},
    // A newline after the comma ends the parameters; the block starts after
    // the comma.
    {"f() do a,\nb end",
     R"~(DO_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]] " " "do" " " DO_PARAMS[NAME["a"] ","] BLOCK["\n" NAME["b"] " "] "end"])~",
     ""},
    {"f(x) do end + 1",
     R"~(BINARY_EXPR[DO_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] " " "do" " " BLOCK[] "end"] " " "+" " " LITERAL["1"]])~",
     ""},
    {"x = f(y) do end",
     R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " DO_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["y"]] ")"]] " " "do" " " BLOCK[] "end"]])~",
     ""},
};

const GrammarCase KEYWORD_STATEMENT_CASES[] = {
    {"break, x", R"~(BARE_TUPLE_EXPR[BREAK_EXPR["break"] "," " " NAME["x"]])~",
     "3@5..5 unexpected comma after `break`"},
    {"continue , x", R"~(BARE_TUPLE_EXPR[CONTINUE_EXPR["continue"] " " "," " " NAME["x"]])~",
     "3@8..8 unexpected comma after `continue`"},
    {"break foo", R"~(BREAK_EXPR["break" " " NAME["foo"]])~", ""},
    {"break 1", R"~(BREAK_EXPR["break" " " ERROR[LITERAL["1"]]])~", "20@6..7 expected identifier for break label"},
    {"break foo 1", R"~(BREAK_EXPR["break" " " NAME["foo"] " " LITERAL["1"]])~", ""},
    {"continue foo 1", R"~(CONTINUE_EXPR["continue" " " NAME["foo"]] " " ERROR["1"])~",
     "28@13..14 trailing tokens after statement"},
    {"break foo, x", R"~(BREAK_EXPR["break" " " NAME["foo"]] ERROR["," " " "x"])~",
     "28@9..10 trailing tokens after statement"},
    {"break do", R"~(BREAK_EXPR["break" " "] ERROR["do"])~", "28@6..8 trailing tokens after statement"},
    {"break $x", R"~(BREAK_EXPR["break" " " INTERPOLATION["$" "x"]])~", ""},
    {R"~(break var"x")~", R"~(BREAK_EXPR["break" " " NONSTANDARD_IDENTIFIER["var" "\"" "x" "\""]])~", ""},
    // Inside a ternary's middle, a `:` ends the label search.
    {"a ? break : c", R"~(TERNARY_EXPR[NAME["a"] " " "?" " " BREAK_EXPR["break"] " " ":" " " NAME["c"]])~", ""},
    {"(return)", R"~(PAREN_EXPR["(" RETURN_EXPR["return"] ")"])~", ""},
    {"f(return )", R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[RETURN_EXPR["return"]] " " ")"]])~", ""},
    {"return x y", R"~(RETURN_EXPR["return" " " NAME["x"] " " "y"])~", ""},
    {"return a, b", R"~(RETURN_EXPR["return" " " BARE_TUPLE_EXPR[NAME["a"] "," " " NAME["b"]]])~", ""},
    {"return # c", R"~(RETURN_EXPR["return" " "] "# c")~", ""},
    {"x = return 1", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " RETURN_EXPR["return" " " LITERAL["1"]]])~", ""},
    // In a value context, a `for` ends what the statement absorbs.
    {"[return x for x in y]",
     R"~(COMPREHENSION["[" RETURN_EXPR["return" " " NAME["x"]] " " FOR_BINDING["for" " " NAME["x"] " " "in" " " NAME["y"]] "]"])~",
     ""},
    {"return x @m", R"~(RETURN_EXPR["return" " " NAME["x"] " " MACRO_NAME["@" "m"]])~", ""},
    {"local\nx = 1", R"~(LOCAL_STMT["local" "\n" ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]]])~", ""},
    {"global a b", R"~(GLOBAL_STMT["global" " " NAME["a"] " " "b"])~", ""},
    {"local x, y", R"~(LOCAL_STMT["local" " " BARE_TUPLE_EXPR[NAME["x"] "," " " NAME["y"]]])~", ""},
    {"global $x", R"~(GLOBAL_STMT["global" " " INTERPOLATION["$" "x"]])~", ""},
    {"const x = 1", R"~(CONST_STMT["const" " " ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]]])~", ""},
    {"public = 1", R"~(ASSIGNMENT_EXPR[NAME["public"] " " "=" " " LITERAL["1"]])~", ""},
    {"public f", R"~(PUBLIC_STMT["public" " " "f"])~", ""},
    {"public", R"~(NAME["public"])~", ""},
    {"function g() public f end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[CALL_EXPR[NAME["g"] ARG_LIST["(" ")"]]] BLOCK[" " NAME["public"] " "] ERROR["f" " "] "end"])~",
     "28@20..21 trailing tokens after statement"},
    {"import A", R"~(IMPORT_STMT["import" " " IMPORT_PATH["A"]])~", ""},
    {"using A", R"~(USING_STMT["using" " " IMPORT_PATH["A"]])~", ""},
    {"export a", R"~(EXPORT_STMT["export" " " "a"])~", ""},
};

// Every construct cut off by the end of the text reports its missing `end`
// at its keyword, keeps what it parsed and loses no token.
const GrammarCase CUT_OFF_CASES[] = {
    {"begin", R"~(BEGIN_EXPR["begin" BLOCK[]])~", "0@0..5 expected `end`"},
    {"quote x", R"~(QUOTE_EXPR["quote" BLOCK[" " NAME["x"]]])~", "0@0..5 expected `end`"},
    {"while x\n", R"~(WHILE_EXPR["while" " " CONDITION[NAME["x"]] BLOCK["\n"]])~", "0@0..5 expected `end`"},
    {"for i in xs", R"~(FOR_EXPR["for" " " FOR_BINDING[NAME["i"] " " "in" " " NAME["xs"]] BLOCK[]])~",
     "0@0..3 expected `end`"},
    {"let x = 1", R"~(LET_EXPR["let" " " LET_BINDINGS[ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]]] BLOCK[]])~",
     "0@0..3 expected `end`"},
    {"if a\nelseif b",
     R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK["\n"] ELSEIF_CLAUSE["elseif" " " CONDITION[NAME["b"]] BLOCK[]]])~",
     "0@0..2 expected `end`"},
    {"if a else", R"~(IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK[" "] ELSE_CLAUSE["else" BLOCK[]]])~",
     "0@0..2 expected `end`"},
    {"try x catch", R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] CATCH_CLAUSE["catch" BLOCK[]]])~",
     "0@0..3 expected `end`"},
    {"try x finally", R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] FINALLY_CLAUSE["finally" BLOCK[]]])~",
     "0@0..3 expected `end`"},
    {"f(x) do y",
     R"~(DO_EXPR[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] " " "do" " " DO_PARAMS[NAME["y"]] BLOCK[]])~",
     "0@5..7 expected `end`"},
    {"typegroup\nstruct A end",
     R"~(TYPEGROUP_DEF["typegroup" BLOCK["\n" STRUCT_DEF["struct" " " SIGNATURE[NAME["A"]] BLOCK[" "] "end"]]])~",
     "0@0..9 expected `end`"},
    {"begin\n  if a\n    b\n",
     R"~(BEGIN_EXPR["begin" BLOCK["\n" "  " IF_EXPR["if" " " CONDITION[NAME["a"]] BLOCK["\n" "    " NAME["b"] "\n"]]]])~",
     "0@8..10 expected `end`; 0@0..5 expected `end`"},
};

TEST(Statements, Blocks) {
  for (const GrammarCase& c : BLOCK_CASES) check_grammar(c);
}

TEST(Statements, ControlFlow) {
  for (const GrammarCase& c : CONTROL_FLOW_CASES) check_grammar(c);
}

TEST(Statements, LoopAndLetBindings) {
  for (const GrammarCase& c : BINDING_CASES) check_grammar(c);
}

TEST(Statements, DoBlocks) {
  for (const GrammarCase& c : DO_CASES) check_grammar(c);
}

TEST(Statements, KeywordStatements) {
  for (const GrammarCase& c : KEYWORD_STATEMENT_CASES) check_grammar(c);
}

// Nested constructs report from the inside out. In the last row the `if` starts at byte 8, after
// `begin` (5), a newline (1) and two spaces (2), and its error precedes the one for `begin` at
// 0..5. Clauses add no error of their own: an `if` cut off in its `elseif` or `else` gives one
// error, placed at the `if`.
TEST(Statements, CutOffAtEndOfInput) {
  for (const GrammarCase& c : CUT_OFF_CASES) check_grammar(c);
}

// Blocks nest through parse_statement, so deep nesting meets its depth limit
// instead of the stack's, and the text survives whole.
TEST(Statements, DeepNestingStaysLossless) {
  std::string source;
  // Each `begin` gets its `end`, so the text is balanced and its depth is the one thing that can
  // go wrong.
  for (int i = 0; i < 3000; ++i) source += "begin ";
  for (int i = 0; i < 3000; ++i) source += "end ";
  ParseResult result = parse_source(source);
  // All 30000 bytes must come back, 3000 times six for the openings and 3000 times four for the
  // ends, including those past the depth limit.
  EXPECT_EQ(result.root.text(), source);
  // With balanced input, an error shows that the limit was really reached; without this check a
  // parse that never met it would pass too.
  EXPECT_FALSE(result.errors.empty());
}

// Thirty nested loops whose variables start with "outer" are parsed in
// reasonable time (the trial parse of "outer" is not repeated per level).
// `outer` is tried alone before the binding is parsed as a whole: nested 30
// deep, that trial must not double the work at every level.
TEST(Statements, NestedOuterLoopsStayLinear) {
  // `open` stops inside an unfinished `begin` within brackets after `outer`, which is where the
  // next loop goes. `close` ends that `begin`, shuts the bracket, supplies `in xs` and ends the
  // loop. The variants differ in what follows `outer`: a call, an operator, a field call, or a
  // parenthesis after a space.
  struct Case {
    const char* open;
    const char* close;
  } cases[] = {
      {"for outer(begin ", " end) in xs end"},
      {"for outer + (begin ", " end) in xs end"},
      {"for outer.f(begin ", " end) in xs end"},
      {"for outer (a, begin ", " end) in xs end"},
  };
  for (const Case& c : cases) {
    std::string source;
    // If every level were parsed twice, the innermost `x` would be parsed 2 to the power of 30
    // times, over a billion. No time is measured here, so such a slowdown would show up as a test
    // that does not finish in reasonable time.
    for (int i = 0; i < 30; ++i) source += c.open;
    source += "x";
    // The closings are all alike, so their order does not matter, only their number. Two levels of
    // the first variant read `for outer(begin for outer(begin x end) in xs end end) in xs end`.
    for (int i = 0; i < 30; ++i) source += c.close;
    ParseResult result = parse_source(source);
    EXPECT_EQ(result.root.text(), source);
    // No error may appear, which also means that thirty levels stay under the nesting limit. The
    // opening text in the message tells which variant failed.
    EXPECT_TRUE(result.errors.empty()) << c.open << compact_errors(result.errors);
  }
}

}  // namespace
