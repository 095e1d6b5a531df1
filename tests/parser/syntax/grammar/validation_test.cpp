/*
 * Tests the checks that run over a finished syntax tree and add their errors to a list. For
 * hand-written trees, TreeReader turns the compact notation into a real tree, and expect_checks
 * prints it back to prove it was read right before it runs run_post_parse_checks and compares the
 * errors. That way a check can be given a shape without relying on the grammar to produce it.
 * Other tables start from source text through check_grammar, so errors of the grammar and of the
 * checks meet in one list. The last test asks only that broken input comes back unchanged.
 */
#include "syntax/checks/validation.hpp"

#include <string>

#include <gtest/gtest.h>

#include "grammar_check.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse_errors.hpp"
#include "tree/builder.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// ----- trees written in the compact notation of grammar_check.hpp

// Builds ROOT[...] from the compact form; a token's kind is what the lexer
// makes of its text alone (so "=" is EQ and " " WHITESPACE).
class TreeReader {
 public:
  // Keeps a view, not a copy, so the notation must outlive the reader.
  explicit TreeReader(std::string_view notation) : text_(notation) {}

  // Good for one call, since it uses up both the position and the builder. read_children also
  // stops at a `]`, so a surplus bracket at the outermost level leaves text unread: for
  // `NAME["x"]]` it stops at 9 of 10 characters, and the check on at_ reports the rest.
  SyntaxNode read() {
    builder_.start_node(raw_kind(SyntaxKind::ROOT));
    read_children();
    builder_.finish_node();
    EXPECT_EQ(at_, text_.size()) << "unread notation: " << text_.substr(at_);
    return tree::Node::new_root(builder_.finish());
  }

 private:
  // Reads siblings until the text ends or a `]` comes up, and leaves the `]` for read_node to step
  // over. Blanks between items only separate them; a blank that belongs to the tree is written as
  // the token `" "`. This and read_node call each other, so the recursion goes as deep as the
  // notation nests.
  void read_children() {
    for (;;) {
      while (at_ < text_.size() && text_[at_] == ' ') ++at_;
      if (at_ >= text_.size() || text_[at_] == ']') return;
      if (text_[at_] == '"')
        read_token();
      else
        read_node();
    }
  }

  // Expects at_ on the opening quote and leaves it behind the closing one. `\n` becomes a line
  // break and any other escaped character stands for itself, so `"\""` is a token of one quote
  // character.
  void read_token() {
    std::string token;
    for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
      // The escaped character is consumed together with its backslash, so an escaped quote does
      // not reach the loop condition and end the token.
      if (text_[at_] == '\\') {
        ++at_;
        token += text_[at_] == 'n' ? '\n' : text_[at_];
      } else {
        token += text_[at_];
      }
    }
    ++at_;  // the closing quote
    // The lexer sees the text without its neighbours, so string content gets the kind the same
    // text would have as code. Text that splits into several tokens must fail here, since the
    // first one's kind is used for the whole of it.
    std::vector<LexToken> lexed = lex(token);
    EXPECT_EQ(lexed.size(), 1u) << "not one token: " << token;
    builder_.token(raw_kind(token_kind_to_syntax_kind(lexed.at(0).kind)), token);
  }

  // Expects at_ on the first letter of the kind's name, which runs up to the next `[`. What
  // read_children adds between start_node and finish_node ends up inside this node.
  void read_node() {
    size_t open = text_.find('[', at_);
    std::string_view name = text_.substr(at_, open - at_);
    at_ = open + 1;
    builder_.start_node(raw_kind(kind_named(name)));
    read_children();
    EXPECT_EQ(text_[at_], ']');
    ++at_;
    builder_.finish_node();
  }

  // Finds a kind by comparing printed names over the raw values from 0 up to SYNTAX_KIND_COUNT, so
  // no second table of names has to be kept here. An unknown name records a failure and yields
  // ERROR, which lets reading go on.
  static SyntaxKind kind_named(std::string_view name) {
    for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw)
      if (kind_name(static_cast<SyntaxKind>(raw)) == name) return static_cast<SyntaxKind>(raw);
    ADD_FAILURE() << "no kind " << name;
    return SyntaxKind::ERROR;
  }

  std::string_view text_;
  size_t at_ = 0;
  tree::GreenBuilder builder_;
};

// `errors` is in the form compact_errors prints, and empty when the checks must stay silent.
struct CheckCase {
  std::string_view tree;
  std::string_view errors;
};

// A failed ASSERT_EQ returns from this function only, so the calling loop still goes on to the
// next case.
void expect_checks(const CheckCase& c) {
  SyntaxNode root = TreeReader(c.tree).read();
  // Without this comparison a misread notation could pass for a result of the checks. It also ties
  // the tables to the printer's exact layout, without ROOT and with one blank between siblings.
  ASSERT_EQ(compact_tree(root), c.tree) << "the notation does not read back";
  std::vector<ParseError> errors;
  run_post_parse_checks(root, errors);
  EXPECT_EQ(compact_errors(errors), c.errors) << c.tree;
}

// Only `=` counts as the assignment, directly or inside `global` or `local`; `+=` does not. The
// error is an empty range at the start of the `const` statement. In the `begin` case that is 6,
// after five letters and a line break; in the nested case the inner statement follows `const f(`
// and starts at 8.
const CheckCase CONST_CASES[] = {
    {R"~(CONST_STMT["const" " " ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]]])~", ""},
    {R"~(CONST_STMT["const" " " GLOBAL_STMT["global" " " ASSIGNMENT_EXPR[NAME["x"] "=" LITERAL["1"]]]])~", ""},
    {R"~(CONST_STMT["const" " " LOCAL_STMT["local" " " ASSIGNMENT_EXPR[NAME["x"] "=" LITERAL["1"]]]])~", ""},
    {R"~(CONST_STMT["const" " " NAME["x"]])~", "18@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const" " " ASSIGNMENT_EXPR[NAME["x"] " " "+=" " " LITERAL["1"]]])~",
     "18@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const" " " GLOBAL_STMT["global" " " NAME["x"]]])~", "18@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const" " " GLOBAL_STMT["global"]])~", "18@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const"])~", "18@0..0 expected assignment after `const`"},
    // A field of a struct needs no value, documented or not; elsewhere it does.
    {R"~(STRUCT_DEF["struct" " " SIGNATURE[NAME["S"]] BLOCK["\n" CONST_STMT["const" " " TYPE_ANNOTATION[NAME["x"] "::" NAME["Int"]]] "\n"] "end"])~",
     ""},
    {R"~(STRUCT_DEF["struct" " " SIGNATURE[NAME["S"]] BLOCK["\n" DOC[STRING_LITERAL["\"" "d" "\""] "\n" CONST_STMT["const" " " NAME["x"]]] "\n"] "end"])~",
     ""},
    {R"~(BEGIN_EXPR["begin" BLOCK["\n" CONST_STMT["const" " " NAME["x"]] "\n"] "end"])~",
     "18@6..6 expected assignment after `const`"},
    // Errors come in preorder: the outer statement first.
    {R"~(CONST_STMT["const" " " CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[CONST_STMT["const" " " NAME["y"]]] ")"]]])~",
     "18@0..0 expected assignment after `const`; 18@8..8 expected assignment after `const`"},
};

// Both messages sit at 9, the start of the signature: `function` has eight letters and one blank
// follows. The MACRO_DEF case puts four blanks after the five letters of `macro` to reach the same
// offset.
constexpr std::string_view BARE = "19@9..9 invalid function signature: expected a call, not a bare name";
constexpr std::string_view BINDS =
    "19@9..9 invalid function signature: macro call or interpolation cannot bind a parameter";

// A bare name passes when the block is missing or holds just a blank; a `;` already counts as a
// body. An interpolation or macro call is rejected as the sole item of the TUPLE_EXPR, but a comma
// or a second item makes the list acceptable.
const CheckCase SIGNATURE_CASES[] = {
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] BLOCK[" "] "end"])~", ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]]] BLOCK[" "] "end"])~", ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]]])~", ""},
    {R"~(FUNCTION_DEF["function" " " BLOCK[" " NAME["x"] " "] "end"])~", ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] BLOCK[";" " "] "end"])~", BARE},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] BLOCK["\n" NAME["x"] "\n"] "end"])~", BARE},
    {R"~(MACRO_DEF["macro" " " " " " " " " SIGNATURE[NAME["m"]] BLOCK["\n" NAME["x"] "\n"] "end"])~", BARE},
    // Some names cannot stand for a function even without a body.
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM[".+"]] BLOCK[" "] "end"])~", BARE},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM["."]] BLOCK[" "] "end"])~", BARE},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM["&"]] BLOCK[" "] "end"])~", BARE},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[ERROR[OPERATOR_ATOM["*"]]] BLOCK[" "] "end"])~", BARE},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM[".+"]]])~", BARE},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM["+"]] BLOCK[" "] "end"])~", ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM[".."]] BLOCK[" "] "end"])~", ""},
    // A lone interpolated or macro-made parameter of an anonymous function.
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" INTERPOLATION["$" "x"] ")"]] BLOCK[" "] "end"])~", BINDS},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" PAREN_EXPR["(" MACRO_CALL[MACRO_NAME["@" "m"]] ")"] ")"]] BLOCK[" "] "end"])~",
     BINDS},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" INTERPOLATION["$" "x"] "," ")"]] BLOCK[" "] "end"])~",
     ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" INTERPOLATION["$" "x"] " " NAME["y"] ")"]] BLOCK[" "] "end"])~",
     ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" PAREN_EXPR["(" ")"] ")"]] BLOCK[" "] "end"])~", ""},
};

// A NAME inside the BLOCK is body and not the variable, so `catch` with a line break after it
// needs none. In the last case the call comes behind the block and is still found, at 5 + 1 + 1 =
// 7.
const CheckCase CATCH_CASES[] = {
    {R"~(CATCH_CLAUSE["catch" " " NAME["e"] BLOCK["\n"]])~", ""},
    {R"~(CATCH_CLAUSE["catch" " " INTERPOLATION["$" "e"] BLOCK["\n"]])~", ""},
    {R"~(CATCH_CLAUSE["catch" BLOCK["\n" NAME["x"]]])~", ""},
    {R"~(CATCH_CLAUSE["catch" " " TYPE_ANNOTATION[NAME["e"] "::" NAME["T"]] BLOCK["\n"]])~",
     "21@6..6 catch variable must be an identifier"},
    {R"~(CATCH_CLAUSE["catch" BLOCK["\n"] " " CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]]])~",
     "21@7..7 catch variable must be an identifier"},
};

// An item in parentheses must hold exactly one symbol, so both `(a b)` and `()` fail: the first
// starts at 7, the second at 13, behind `export (a b),`. The same tuple passes under PUBLIC_STMT,
// and a call without parentheses around it passes too.
const CheckCase EXPORT_CASES[] = {
    {R"~(EXPORT_STMT["export" " " NAME["a"] "," " " PAREN_EXPR["(" NAME["b"] ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" " " "+" " " ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" OPERATOR_ATOM["+"] ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" OPERATOR_ATOM[".."] ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" OPERATOR_ATOM[".+"] ")"]])~",
     "22@7..7 invalid `export` item: expected a single symbol"},
    {R"~(EXPORT_STMT["export" " " TUPLE_EXPR["(" ARG[NAME["a"]] ")"]])~",
     "22@7..7 invalid `export` item: expected a single symbol"},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]] ")"]])~",
     "22@7..7 invalid `export` item: expected a single symbol"},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" NAME["a"] " " NAME["b"] ")"] "," PAREN_EXPR["(" ")"]])~",
     "22@7..7 invalid `export` item: expected a single symbol; 22@13..13 invalid `export` item: expected a single "
     "symbol"},
    {R"~(PUBLIC_STMT["public" " " TUPLE_EXPR["(" ARG[NAME["a"]] ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]]])~", ""},
};

TEST(Validation, ConstAssignments) {
  for (const CheckCase& c : CONST_CASES) expect_checks(c);
}

TEST(Validation, FunctionSignatures) {
  for (const CheckCase& c : SIGNATURE_CASES) expect_checks(c);
}

TEST(Validation, CatchVariables) {
  for (const CheckCase& c : CATCH_CASES) expect_checks(c);
}

TEST(Validation, ExportItems) {
  for (const CheckCase& c : EXPORT_CASES) expect_checks(c);
}

// The checks' errors follow the errors already there, grouped by check in
// the order const, signature, catch, export, float, then the lexer's faults.
TEST(Validation, ErrorsComeGroupedByCheck) {
  // In the text export, catch, function and const stand in the reverse of the order their errors
  // are expected in, so a list sorted by position would fail. The two overflows keep text order
  // within their group. `0x` is a plain token outside any LITERAL and is still reported.
  SyntaxNode root =
      TreeReader(
          R"~(LITERAL["1e400"] " " "0x" " " EXPORT_STMT["export" " " TUPLE_EXPR["(" ")"]] " " )~"
          R"~(CATCH_CLAUSE["catch" " " LITERAL["1"]] " " FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] BLOCK[";"]] )~"
          R"~(" " CONST_STMT["const"] " " LITERAL["2e400"])~")
          .read();
  // The fields are message, start, end and kind, printed as `28@3..4`. The entry matches nothing
  // in the tree; it only has to stay first.
  std::vector<ParseError> errors{{"trailing tokens after statement", 3, 4, 28}};
  run_post_parse_checks(root, errors);
  EXPECT_EQ(compact_errors(errors),
            "28@3..4 trailing tokens after statement; "
            "18@39..39 expected assignment after `const`; "
            "19@36..36 invalid function signature: expected a call, not a bare name; "
            "21@25..25 catch variable must be an identifier; "
            "22@16..16 invalid `export` item: expected a single symbol; "
            "51@0..5 overflow in floating point literal; "
            "51@45..50 overflow in floating point literal; "
            "53@6..8 invalid numeric literal");
}

// ----- checks on parsed text

const GrammarCase FLOAT_CASES[] = {
    {"1e400", R"~(LITERAL["1e400"])~", "51@0..5 overflow in floating point literal"},
    {"-1e400", R"~(LITERAL["-" "1e400"])~", "51@0..6 overflow in floating point literal"},
    {"1.0f39", R"~(LITERAL["1.0f39"])~", "51@0..6 overflow in floating point literal"},
    {"3.5f38", R"~(LITERAL["3.5f38"])~", "51@0..6 overflow in floating point literal"},
    {"3.4f38", R"~(LITERAL["3.4f38"])~", ""},
    {"1.7976931348623157e308", R"~(LITERAL["1.7976931348623157e308"])~", ""},
    {"1.7976931348623159e308", R"~(LITERAL["1.7976931348623159e308"])~",
     "51@0..22 overflow in floating point literal"},
    {"1_000_0e305", R"~(LITERAL["1_000_0e305"])~", "51@0..11 overflow in floating point literal"},
    {"0.00001e314", R"~(LITERAL["0.00001e314"])~", "51@0..11 overflow in floating point literal"},
    // Underflow and ordinary values pass.
    {"1e-400", R"~(LITERAL["1e-400"])~", ""},
    {"1000e-330", R"~(LITERAL["1000e-330"])~", ""},
    {"1.0f-50", R"~(LITERAL["1.0f-50"])~", ""},
    {"1_000.5", R"~(LITERAL["1_000.5"])~", ""},
    {"0.0e99999", R"~(LITERAL["0.0e99999"])~", ""},
    // A hexadecimal float is never checked; "1e+" reads as no number.
    {"0x1p99999", R"~(LITERAL["0x1p99999"])~", ""},
    {"1e+", R"~(LITERAL["1e+"])~", ""},
    {"f(1e400, 2e999)",
     R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[LITERAL["1e400"]] "," " " ARG[LITERAL["2e999"]] ")"]])~",
     "51@2..7 overflow in floating point literal; 51@9..14 overflow in floating point literal"},
};

// Ranges count bytes: `²` takes two and spans 4..6. Block comments nest, so the single `=#` in `#=
// a #= b =#` closes just the inner one. The NUL case states its lengths, 1 and 12, because a view
// made from a plain literal would end at the NUL. Trees spelled with `\x` escapes use ordinary
// literals, since a raw string would keep the escapes as written.
const GrammarCase LEXICAL_CASES[] = {
    {"0x", R"~(LITERAL["0x"])~", "53@0..2 invalid numeric literal"},
    {"x = 0x1p", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["0x1p"]])~", "53@4..8 invalid numeric literal"},
    {"0x1.8", R"~(LITERAL["0x1.8"])~", "54@0..5 hexadecimal float literal needs a `p` exponent"},
    {"x = \xC2\xB2", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["²"]])~",
     "55@4..6 character U+00B2 cannot start an identifier"},
    {"x = 1 \xC2\xA0", "ASSIGNMENT_EXPR[NAME[\"x\"] \" \" \"=\" \" \" LITERAL[\"1\"]] \" \" ERROR[\"\xC2\xA0\"]",
     "28@6..8 trailing tokens after statement; 56@6..8 unknown character U+00A0"},
    {std::string_view("\0", 1), std::string_view("LITERAL[\"\0\"]", 12), "56@0..1 unknown character U+0000"},
    {"\xEF\xBB\xBFx", "LITERAL[\"\xEF\xBB\xBF\"] ERROR[\"x\"]",
     "28@3..4 trailing tokens after statement; 56@0..3 unknown character U+FEFF"},
    {"#= a #= b =#", R"~("#= a #= b =#")~", "57@0..0 unterminated block comment"},
    {"x #=", R"~(NAME["x"] " " "#=")~", "57@2..2 unterminated block comment"},
    {"#= a =#\nx", R"~("#= a =#" "\n" NAME["x"])~", ""},
    // Inside a literal the same bytes are content.
    {"\"0x \xC2\xA0 #=\"", "STRING_LITERAL[\"\\\"\" \"0x \xC2\xA0 #=\" \"\\\"\"]", ""},
};

// The same rules, reached through the parser. In `function . end` the grammar's kind 33 precedes
// the check's kind 19, though both start at 9. In the last case `const` at 12 is listed ahead of
// the overflow at 4, because grouping by check outranks position.
const GrammarCase PARSED_CHECK_CASES[] = {
    {"const global x = 1",
     R"~(CONST_STMT["const" " " GLOBAL_STMT["global" " " ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]]]])~", ""},
    {"const x += 1", R"~(CONST_STMT["const" " " ASSIGNMENT_EXPR[NAME["x"] " " "+=" " " LITERAL["1"]]])~",
     "18@0..0 expected assignment after `const`"},
    {"begin\n    const x\nend",
     R"~(BEGIN_EXPR["begin" BLOCK["\n" "    " CONST_STMT["const" " " NAME["x"]] "\n"] "end"])~",
     "18@10..10 expected assignment after `const`"},
    {"mutable struct S\n    \"doc\"\n    const x::Int\nend",
     R"~(STRUCT_DEF["mutable" " " "struct" " " SIGNATURE[NAME["S"]] BLOCK["\n" "    " DOC[STRING_LITERAL["\"" "doc" "\""] "\n" "    " CONST_STMT["const" " " TYPE_ANNOTATION[NAME["x"] "::" NAME["Int"]]]] "\n"] "end"])~",
     ""},
    {"function f end", R"~(FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] BLOCK[" "] "end"])~", ""},
    {"function f; end", R"~(FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] BLOCK[";" " "] "end"])~", BARE},
    {"function & end", R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM["&"]] BLOCK[" "] "end"])~", BARE},
    {"function .. end", R"~(FUNCTION_DEF["function" " " SIGNATURE[OPERATOR_ATOM[".."]] BLOCK[" "] "end"])~", ""},
    // The grammar's error comes first.
    {"function . end", R"~(FUNCTION_DEF["function" " " SIGNATURE[ERROR[OPERATOR_ATOM["."]]] BLOCK[" "] "end"])~",
     "33@9..10 operator is not a valid value; 19@9..9 invalid function signature: expected a call, not a bare name"},
    {"function ((@m)) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" PAREN_EXPR["(" MACRO_CALL[MACRO_NAME["@" "m"]] ")"] ")"]] BLOCK[" "] "end"])~",
     BINDS},
    {"function ($x,) end",
     R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" ARG[INTERPOLATION["$" "x"]] "," ")"]] BLOCK[" "] "end"])~",
     ""},
    {"try x catch f(e) end",
     R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] CATCH_CLAUSE["catch" " " CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["e"]] ")"]] BLOCK[" "]] "end"])~",
     "21@12..12 catch variable must be an identifier"},
    {"try x catch $e end",
     R"~(TRY_EXPR["try" BLOCK[" " NAME["x"] " "] CATCH_CLAUSE["catch" " " INTERPOLATION["$" "e"] BLOCK[" "]] "end"])~",
     ""},
    {"export a, (b), (+), ($x)",
     R"~(EXPORT_STMT["export" " " "a" "," " " PAREN_EXPR["(" NAME["b"] ")"] "," " " PAREN_EXPR["(" "+" ")"] "," " " PAREN_EXPR["(" INTERPOLATION["$" "x"] ")"]])~",
     ""},
    {"export (a, b), (.+)",
     R"~(EXPORT_STMT["export" " " TUPLE_EXPR["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"] "," " " PAREN_EXPR["(" OPERATOR_ATOM[".+"] ")"]])~",
     "22@7..7 invalid `export` item: expected a single symbol; 22@15..15 invalid `export` item: expected a single "
     "symbol"},
    // Grammar errors first, then the checks in their order.
    {"x = 1e400 )\nconst y; 0x",
     R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1e400"]] " " ERROR[")"] "\n" TOPLEVEL_SEMICOLON[CONST_STMT["const" " " NAME["y"]] ";" " " LITERAL["0x"]])~",
     "28@10..11 trailing tokens after statement; 18@12..12 expected assignment after `const`; "
     "51@4..9 overflow in floating point literal; 53@21..23 invalid numeric literal"},
};

TEST(Validation, ChecksOnParsedText) {
  for (const GrammarCase& c : PARSED_CHECK_CASES) check_grammar(c);
}

// An `f` exponent is measured against single precision, whose largest value is about 3.4028e38, so
// 3.4f38 passes and 3.5f38 does not. The value counts, not the exponent alone: `1_000_0e305` and
// `0.00001e314` are both 1e309 and too large for a double, while zero with a huge exponent passes.
// A minus sign inside the literal belongs to the range, hence 0..6 for `-1e400`.
TEST(Validation, FloatOverflow) {
  for (const GrammarCase& c : FLOAT_CASES) check_grammar(c);
}

TEST(Validation, LexicalFaultsAreReported) {
  for (const GrammarCase& c : LEXICAL_CASES) check_grammar(c);
}

// Whatever the parser makes of its input, the text must come back byte for byte. The samples break
// in different ways: a stray bracket, open literals and comments, odd bytes and mixed line
// endings.
TEST(Validation, ParseAndReconstructReturnsTheText) {
  std::string deep;
  // 1500 parentheses, none of them closed, make 7500 bytes, so deep nesting must lose no text
  // either.
  for (int i = 0; i < 1500; ++i) deep += "(a + ";
  const std::string texts[] = {
      "",
      "x = 1\n",
      "f(a, b) )  # stray\n",
      "\"abc $(x",
      "r\"a\\\"b\"im `cmd $y",
      "x = \xC2\xA0\x01 \xE2\x88\x9A \xCC\x81",
      "#= unclosed #= nested =#",
      "'a",
      "a\r\nb\rc",
      deep,
  };
  for (const std::string& text : texts) EXPECT_EQ(parse_and_reconstruct(text), text);
}

}  // namespace
