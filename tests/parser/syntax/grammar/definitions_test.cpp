/*
 * Golden checks of definitions that run up to `end`: functions, macros, structs, abstract and
 * primitive types, and modules. Rows pass through check_grammar, which compares tree and errors
 * and confirms that the tree reproduces the source. Across the tables the name or call after the
 * keyword sits in a SIGNATURE and the statements in a BLOCK, while a definition cut short keeps
 * its node and gains an error. The tables sit in an unnamed namespace, and the tests after it loop
 * over them independently of each other.
 */
#include <gtest/gtest.h>

#include "grammar_check.hpp"

namespace {

// A function takes the word after the keyword as its name even when it is `end`. In "function end"
// that word becomes an ERROR inside the signature, so nothing closes the definition and a second
// error follows; in "function end() end" the first `end` is the bad name and the second one
// closes. `where` is accepted as a name without an error, and `true` stays a LITERAL. Whitespace
// after the signature belongs to the BLOCK, which is why an empty body still shows " ", whereas
// whitespace before the signature stays outside it.
const GrammarCase FUNCTION_CASES[] = {
    {"function f end", R"~(FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] BLOCK[" "] "end"])~", ""},
    {"function\nf() end",
     R"~(FUNCTION_DEF["function" "\n" SIGNATURE[CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]]] BLOCK[" "] "end"])~", ""},
    {"function f(x)\n  x\nend",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]]] BLOCK["\n" "  " NAME["x"] "\n"] "end"])~",
     ""},
    // In a signature, `where` applies to the whole annotated call.
    {"function f(x)::T where T end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[WHERE_EXPR[TYPE_ANNOTATION[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] "::" NAME["T"]] " " "where" " " NAME["T"]]] BLOCK[" "] "end"])~",
     ""},
    {"function +(a, b) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[CALL_EXPR["+" ARG_LIST["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]]] BLOCK[" "] "end"])~",
     ""},
    {"function end", R"~(FUNCTION_DEF["function" " " SIGNATURE[ERROR[NAME["end"]]] BLOCK[]])~",
     "47@9..12 reserved keyword used as a name; 0@0..8 expected `end`"},
    {"function", R"~(FUNCTION_DEF["function" BLOCK[]])~", "0@0..8 expected `end`"},
    {"function end() end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[CALL_EXPR[ERROR[NAME["end"]] ARG_LIST["(" ")"]]] BLOCK[" "] "end"])~",
     "47@9..12 reserved keyword used as a name"},
    {"function where(x) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[CALL_EXPR[NAME["where"] ARG_LIST["(" ARG[NAME["x"]] ")"]]] BLOCK[" "] "end"])~",
     ""},
    {"function true end", R"~(FUNCTION_DEF["function" " " SIGNATURE[LITERAL["true"]] BLOCK[" "] "end"])~", ""},
    {"macro m(x) x end",
     R"~(MACRO_DEF["macro" " " SIGNATURE[CALL_EXPR[NAME["m"] ARG_LIST["(" ARG[NAME["x"]] ")"]]] BLOCK[" " NAME["x"] " "] "end"])~",
     ""},
    {"macro m()", R"~(MACRO_DEF["macro" " " SIGNATURE[CALL_EXPR[NAME["m"] ARG_LIST["(" ")"]]] BLOCK[]])~",
     "0@0..5 expected `end`"},
    {"f(function g() end)",
     R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[FUNCTION_DEF["function" " " SIGNATURE[CALL_EXPR[NAME["g"] ARG_LIST["(" ")"]]] BLOCK[" "] "end"]] ")"]])~",
     ""},
};

// `function (x) ... end` is an anonymous function: its parameters become a
// tuple, unless the parentheses name a method (a call or an operator).
const GrammarCase ANONYMOUS_FUNCTION_CASES[] = {
    {"function (x) x end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" NAME["x"] ")"]] BLOCK[" " NAME["x"] " "] "end"])~", ""},
    {"function (x::Int) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" TYPE_ANNOTATION[NAME["x"] "::" NAME["Int"]] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function ((x)) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" PAREN_EXPR["(" NAME["x"] ")"] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function (a, b) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function (; a) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" PARAMETERS[";" " " ARG[NAME["a"]]] ")"]] BLOCK[" "] "end"])~",
     ""},
    // `(x; y)` alone is a PAREN_BLOCK.
    {"function (x; y) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" ARG[NAME["x"]] PARAMETERS[";" " " ARG[NAME["y"]]] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function (a < b) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[PAREN_EXPR["(" BINARY_EXPR[NAME["a"] " " "<" " " NAME["b"]] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function (a && b) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" BINARY_EXPR[NAME["a"] " " "&&" " " NAME["b"]] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function (f(x)) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[PAREN_EXPR["(" CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function (f(x)::T) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[PAREN_EXPR["(" TYPE_ANNOTATION[CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["x"]] ")"]] "::" NAME["T"]] ")"]] BLOCK[" "] "end"])~",
     ""},
    {"function (a + b) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[PAREN_EXPR["(" BINARY_EXPR[NAME["a"] " " "+" " " NAME["b"]] ")"]] BLOCK[" "] "end"])~",
     ""},
    // Only the signature's first node is looked at.
    {"function (x)::Int x end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TYPE_ANNOTATION[PAREN_EXPR["(" NAME["x"] ")"] "::" NAME["Int"]]] BLOCK[" " NAME["x"] " "] "end"])~",
     ""},
    {"macro (x) end", R"~(MACRO_DEF["macro" " " SIGNATURE[PAREN_EXPR["(" NAME["x"] ")"]] BLOCK[" "] "end"])~", ""},
};

// Abstract and primitive types have no BLOCK: the signature, an optional size and `end` are direct
// children, and an extra token such as the x in "abstract type A x end" goes into an ERROR before
// `end`. A struct without a name closes normally, with no SIGNATURE and no error, unlike a
// function. A missing `end` is reported on the first word of the definition, so "mutable struct S"
// gives 0..7 for `mutable` and not the range of `struct`. The last rows show that `abstract` and
// `primitive` are ordinary names when `type` does not follow.
const GrammarCase TYPE_CASES[] = {
    {"struct S\n  x::Int\nend",
     R"~(STRUCT_DEF["struct" " " SIGNATURE[NAME["S"]] BLOCK["\n" "  " TYPE_ANNOTATION[NAME["x"] "::" NAME["Int"]] "\n"] "end"])~",
     ""},
    {"mutable struct S x end",
     R"~(STRUCT_DEF["mutable" " " "struct" " " SIGNATURE[NAME["S"]] BLOCK[" " NAME["x"] " "] "end"])~", ""},
    {"mutable S end", R"~(STRUCT_DEF["mutable" " " SIGNATURE[NAME["S"]] BLOCK[" "] "end"])~",
     "39@0..7 expected `struct`"},
    {"struct S{T} <: A end",
     R"~(STRUCT_DEF["struct" " " SIGNATURE[BINARY_EXPR[CURLY_EXPR[NAME["S"] ARG_LIST["{" ARG[NAME["T"]] "}"]] " " "<:" " " NAME["A"]]] BLOCK[" "] "end"])~",
     ""},
    {"struct end", R"~(STRUCT_DEF["struct" " " BLOCK[] "end"])~", ""},
    {"struct $S end", R"~(STRUCT_DEF["struct" " " SIGNATURE[INTERPOLATION["$" "S"]] BLOCK[" "] "end"])~", ""},
    {"mutable struct S", R"~(STRUCT_DEF["mutable" " " "struct" " " SIGNATURE[NAME["S"]] BLOCK[]])~",
     "0@0..7 expected `end`"},
    {"abstract type A <: B end",
     R"~(ABSTRACT_DEF["abstract" " " "type" " " SIGNATURE[BINARY_EXPR[NAME["A"] " " "<:" " " NAME["B"]]] " " "end"])~",
     ""},
    {"abstract type A\nend", R"~(ABSTRACT_DEF["abstract" " " "type" " " SIGNATURE[NAME["A"]] "\n" "end"])~", ""},
    {"abstract type A; end", R"~(ABSTRACT_DEF["abstract" " " "type" " " SIGNATURE[NAME["A"]] ";" " " "end"])~", ""},
    {"abstract type end", R"~(ABSTRACT_DEF["abstract" " " "type" " " "end"])~", ""},
    {"abstract type A", R"~(ABSTRACT_DEF["abstract" " " "type" " " SIGNATURE[NAME["A"]]])~", "0@0..8 expected `end`"},
    {"abstract type A x end",
     R"~(ABSTRACT_DEF["abstract" " " "type" " " SIGNATURE[NAME["A"]] " " ERROR["x" " "] "end"])~",
     "28@16..17 trailing tokens after statement"},
    {"primitive type P 32 end",
     R"~(PRIMITIVE_DEF["primitive" " " "type" " " SIGNATURE[NAME["P"]] " " LITERAL["32"] " " "end"])~", ""},
    {"primitive type P end", R"~(PRIMITIVE_DEF["primitive" " " "type" " " SIGNATURE[NAME["P"]] " " "end"])~", ""},
    {"primitive type P <: Q 8 end",
     R"~(PRIMITIVE_DEF["primitive" " " "type" " " SIGNATURE[BINARY_EXPR[NAME["P"] " " "<:" " " NAME["Q"]]] " " LITERAL["8"] " " "end"])~",
     ""},
    {"primitive type P 8", R"~(PRIMITIVE_DEF["primitive" " " "type" " " SIGNATURE[NAME["P"]] " " LITERAL["8"]])~",
     "0@0..9 expected `end`"},
    {"abstract = 1", R"~(ASSIGNMENT_EXPR[NAME["abstract"] " " "=" " " LITERAL["1"]])~", ""},
    {"primitive(x)", R"~(CALL_EXPR[NAME["primitive"] ARG_LIST["(" ARG[NAME["x"]] ")"]])~", ""},
};

// The body is parsed by statement rules that differ from those of a plain block: `public` starts a
// statement, and a string followed by a definition or name becomes one DOC node, whether they
// share a line or not. The `;` that ends the `public` statement stays a child of the BLOCK. Like a
// struct, a module without a name has no SIGNATURE and gives no error, and a missing `end` is
// reported on the keyword, 0..6 for `module`.
const GrammarCase MODULE_CASES[] = {
    {"module M end", R"~(MODULE_DEF["module" " " SIGNATURE[NAME["M"]] BLOCK[" "] "end"])~", ""},
    {"baremodule B\nx\nend", R"~(MODULE_DEF["baremodule" " " SIGNATURE[NAME["B"]] BLOCK["\n" NAME["x"] "\n"] "end"])~",
     ""},
    // A module body allows `public` statements and joins docstrings.
    {R"~(module M public f; "doc" g end)~",
     R"~(MODULE_DEF["module" " " SIGNATURE[NAME["M"]] BLOCK[" " PUBLIC_STMT["public" " " "f"] ";" " " DOC[STRING_LITERAL["\"" "doc" "\""] " " NAME["g"]] " "] "end"])~",
     ""},
    {"module M\n\"doc\"\nf\nend",
     R"~(MODULE_DEF["module" " " SIGNATURE[NAME["M"]] BLOCK["\n" DOC[STRING_LITERAL["\"" "doc" "\""] "\n" NAME["f"]] "\n"] "end"])~",
     ""},
    {"module end", R"~(MODULE_DEF["module" " " BLOCK[] "end"])~", ""},
    {"module M", R"~(MODULE_DEF["module" " " SIGNATURE[NAME["M"]] BLOCK[]])~", "0@0..6 expected `end`"},
    {"module M\nstruct S end\nend",
     R"~(MODULE_DEF["module" " " SIGNATURE[NAME["M"]] BLOCK["\n" STRUCT_DEF["struct" " " SIGNATURE[NAME["S"]] BLOCK[" "] "end"] "\n"] "end"])~",
     ""},
};

}  // namespace

TEST(Definitions, Functions) {
  for (const GrammarCase& c : FUNCTION_CASES) check_grammar(c);
}

// The rows pin which parentheses turn into a TUPLE_EXPR. A lone name, an annotated name or a
// nested pair is converted with its content as a direct child, while the comma and semicolon forms
// hold ARG and PARAMETERS nodes. A call, an annotated call and operators such as `<` and `+` keep
// the PAREN_EXPR, but `&&` does not count as such an operator and is converted. In "(x)::Int" the
// signature's first node is the annotation, so the parentheses inside it stay as they were, and a
// macro's parentheses are not converted at all.
TEST(Definitions, AnonymousFunctionSignatures) {
  for (const GrammarCase& c : ANONYMOUS_FUNCTION_CASES) check_grammar(c);
}

// Struct, abstract and primitive rows share one table because their differences matter most side
// by side: the first has a BLOCK, the others do not.
TEST(Definitions, Types) {
  for (const GrammarCase& c : TYPE_CASES) check_grammar(c);
}

TEST(Definitions, Modules) {
  for (const GrammarCase& c : MODULE_CASES) check_grammar(c);
}
