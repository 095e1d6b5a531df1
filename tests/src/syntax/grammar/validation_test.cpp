/*
 * Tests the checks that run over a finished tree and append their errors to a list. Most cases
 * write the tree by hand: TreeReader turns the compact notation into a tree, expect_checks
 * confirms that it prints back the same, runs the checks and compares the errors as one string.
 * This way a check can be given shapes without relying on the parser to produce them. One test
 * then fixes the order of errors across checks, and the last confirms that parsing and rebuilding
 * returns awkward texts unchanged.
 */
#include "syntax/checks/validation.hpp"

#include <string>

#include <gtest/gtest.h>

#include "compact_form.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse_errors.hpp"
#include "tree/builder.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// ----- trees written in the compact notation of compact_form.hpp

// Builds ROOT[...] from the compact form; a token's kind is what the lexer
// makes of its text alone (so "=" is EQ and " " WHITESPACE).
class TreeReader {
 public:
  // The reader keeps only a view, so the notation must outlive it.
  explicit TreeReader(std::string_view notation) : text_(notation) {}

  // Good for one call per reader, as the position is not rewound and the builder is finished here.
  // Wraps all the items of the notation in ROOT, so a case may list several side by side.
  SyntaxNode read() {
    builder_.start_node(raw_kind(SyntaxKind::ROOT));
    read_children();
    builder_.finish_node();
    // read_children also returns at a `]`, so a surplus one at the outermost level would otherwise
    // end the reading silently.
    EXPECT_EQ(at_, text_.size()) << "unread notation: " << text_.substr(at_);
    return tree::Node::new_root(builder_.finish());
  }

 private:
  // Reads items until the enclosing bracket or the text ends. The `]` is left unread, for
  // read_node to check and step over. Blanks between items only separate them; a space that
  // belongs to the tree has to be a quoted token.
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

  // Decodes one quoted token and adds it to the node now open in the builder. In the notation
  // `"\""` is a token holding a single quote mark, and `"\n"` one holding a line break.
  void read_token() {
    std::string token;
    for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
      if (text_[at_] == '\\') {
        ++at_;
        // Only `n` has a special meaning after a backslash; other characters, such as a quote or a
        // backslash, stand for themselves.
        token += text_[at_] == 'n' ? '\n' : text_[at_];
      } else {
        token += text_[at_];
      }
    }
    ++at_;  // the closing quote
    std::vector<LexToken> lexed = lex(token);
    // The text must lex as one token, since only the first one's kind is used for all of it. The
    // EXPECT does not stop the reading, so at(0) below throws if there is no token.
    EXPECT_EQ(lexed.size(), 1u) << "not one token: " << token;
    builder_.token(raw_kind(token_kind_to_syntax_kind(lexed.at(0).kind)), token);
  }

  // Reads `NAME["x"]` as the kind name up to the bracket, then the children by way of
  // read_children, which calls back here for nested nodes. The builder's start and finish enclose
  // that call, so whatever is read between them becomes a child.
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

  // Searches all the kinds by name, which is quick enough for trees this small. An unknown name
  // fails the test but still returns a kind, so the builder's starts and finishes stay paired.
  static SyntaxKind kind_named(std::string_view name) {
    for (uint16_t raw = 0; raw < SYNTAX_KIND_COUNT; ++raw)
      if (kind_name(static_cast<SyntaxKind>(raw)) == name) return static_cast<SyntaxKind>(raw);
    ADD_FAILURE() << "no kind " << name;
    return SyntaxKind::ERROR;
  }

  std::string_view text_;
  // Offset of the next unread character, shared by the read functions; each leaves it just past
  // what it consumed.
  size_t at_ = 0;
  tree::GreenBuilder builder_;
};

// A tree in compact notation and the errors expected for it, written as `Kind@start..end message`
// and joined by `; `. An empty string means that no error is expected. The views refer to string
// literals, which live as long as the program.
struct CheckCase {
  std::string_view tree;
  std::string_view errors;
};

void expect_checks(const CheckCase& c) {
  SyntaxNode root = TreeReader(c.tree).read();
  // Guards the case itself: a slip in the notation fails here, before it can pass for a fault of
  // the checks. The ASSERT leaves only this function, so the caller's loop goes on to the next
  // case.
  ASSERT_EQ(compact_tree(root), c.tree) << "the notation does not read back";
  std::vector<ParseError> errors;
  run_post_parse_checks(root, errors);
  // The tree is printed on failure because the cases run in a loop and have no names.
  EXPECT_EQ(compact_errors(errors), c.errors) << c.tree;
}

// The errors are empty ranges at the start of the statement: 6 after `begin` and a line break, 8
// after `const f(`. The value may sit inside a `global` or `local` statement, but a compound
// assignment such as `+=` does not count as one.
const CheckCase CONST_CASES[] = {
    {R"~(CONST_STMT["const" " " ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]]])~", ""},
    {R"~(CONST_STMT["const" " " GLOBAL_STMT["global" " " ASSIGNMENT_EXPR[NAME["x"] "=" LITERAL["1"]]]])~", ""},
    {R"~(CONST_STMT["const" " " LOCAL_STMT["local" " " ASSIGNMENT_EXPR[NAME["x"] "=" LITERAL["1"]]]])~", ""},
    {R"~(CONST_STMT["const" " " NAME["x"]])~", "ExpectedAssignmentAfterConst@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const" " " ASSIGNMENT_EXPR[NAME["x"] " " "+=" " " LITERAL["1"]]])~",
     "ExpectedAssignmentAfterConst@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const" " " GLOBAL_STMT["global" " " NAME["x"]]])~",
     "ExpectedAssignmentAfterConst@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const" " " GLOBAL_STMT["global"]])~",
     "ExpectedAssignmentAfterConst@0..0 expected assignment after `const`"},
    {R"~(CONST_STMT["const"])~", "ExpectedAssignmentAfterConst@0..0 expected assignment after `const`"},
    // A field of a struct needs no value, documented or not; elsewhere it does.
    {R"~(STRUCT_DEF["struct" " " SIGNATURE[NAME["S"]] BLOCK["\n" CONST_STMT["const" " " TYPE_ANNOTATION[NAME["x"] )~"
     R"~("::" NAME["Int"]]] "\n"] "end"])~",
     ""},
    {R"~(STRUCT_DEF["struct" " " SIGNATURE[NAME["S"]] BLOCK["\n" DOC[STRING_LITERAL["\"" "d" "\""] "\n" )~"
     R"~(CONST_STMT["const" " " NAME["x"]]] "\n"] "end"])~",
     ""},
    {R"~(BEGIN_EXPR["begin" BLOCK["\n" CONST_STMT["const" " " NAME["x"]] "\n"] "end"])~",
     "ExpectedAssignmentAfterConst@6..6 expected assignment after `const`"},
    // Errors come in preorder: the outer statement first.
    {R"~(CONST_STMT["const" " " CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[CONST_STMT["const" " " NAME["y"]]] ")"]]])~",
     "ExpectedAssignmentAfterConst@0..0 expected assignment after `const`; "
     "ExpectedAssignmentAfterConst@8..8 expected assignment after `const`"},
};

// Offset 9 is where the signature starts after `function` and one space. The MACRO_DEF case has
// four spaces after `macro` to reach the same 9 and share this text.
constexpr std::string_view BARE =
    "InvalidFunctionSignature@9..9 invalid function signature: expected a call, not a bare name";
constexpr std::string_view BINDS =
    "InvalidFunctionSignature@9..9 invalid function signature: macro call or interpolation cannot bind a parameter";

// A bare name passes with no block or with one holding just a space, as in `function f end`; a `;`
// or a statement in the block makes it an error. For a lone parameter, parentheses around the
// macro call change nothing, while a trailing comma or a second element lifts the error.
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
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" PAREN_EXPR["(" MACRO_CALL[MACRO_NAME["@" "m"]] ")"] )~"
     R"~(")"]] BLOCK[" "] "end"])~",
     BINDS},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" INTERPOLATION["$" "x"] "," ")"]] BLOCK[" "] "end"])~",
     ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" INTERPOLATION["$" "x"] " " NAME["y"] ")"]] BLOCK[" "] )~"
     R"~("end"])~",
     ""},
    {R"~(FUNCTION_DEF["function" " " SIGNATURE[TUPLE_EXPR["(" PAREN_EXPR["(" ")"] ")"]] BLOCK[" "] "end"])~", ""},
};

// A name inside the BLOCK belongs to the body and is not taken for the variable. An expression
// placed after the block is still checked: in the last case it starts at 7, after `catch`, a line
// break and a space.
const CheckCase CATCH_CASES[] = {
    {R"~(CATCH_CLAUSE["catch" " " NAME["e"] BLOCK["\n"]])~", ""},
    {R"~(CATCH_CLAUSE["catch" " " INTERPOLATION["$" "e"] BLOCK["\n"]])~", ""},
    {R"~(CATCH_CLAUSE["catch" BLOCK["\n" NAME["x"]]])~", ""},
    {R"~(CATCH_CLAUSE["catch" " " TYPE_ANNOTATION[NAME["e"] "::" NAME["T"]] BLOCK["\n"]])~",
     "CatchVariableNotIdentifier@6..6 catch variable must be an identifier"},
    {R"~(CATCH_CLAUSE["catch" BLOCK["\n"] " " CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]]])~",
     "CatchVariableNotIdentifier@7..7 catch variable must be an identifier"},
};

// The parenthesized items are what gets rejected here: a call passes bare but fails in
// parentheses, and the tuple that fails under `export` passes under `public`. Each bad item has
// its own error; the second list in the two-error case starts at 13, since `export ` takes 7
// bytes, `(a b)` 5 and the comma 1.
const CheckCase EXPORT_CASES[] = {
    {R"~(EXPORT_STMT["export" " " NAME["a"] "," " " PAREN_EXPR["(" NAME["b"] ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" " " "+" " " ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" OPERATOR_ATOM["+"] ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" OPERATOR_ATOM[".."] ")"]])~", ""},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" OPERATOR_ATOM[".+"] ")"]])~",
     "InvalidExportItem@7..7 invalid `export` item: expected a single symbol"},
    {R"~(EXPORT_STMT["export" " " TUPLE_EXPR["(" ARG[NAME["a"]] ")"]])~",
     "InvalidExportItem@7..7 invalid `export` item: expected a single symbol"},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" CALL_EXPR[NAME["f"] ARG_LIST["(" ")"]] ")"]])~",
     "InvalidExportItem@7..7 invalid `export` item: expected a single symbol"},
    {R"~(EXPORT_STMT["export" " " PAREN_EXPR["(" NAME["a"] " " NAME["b"] ")"] "," PAREN_EXPR["(" ")"]])~",
     "InvalidExportItem@7..7 invalid `export` item: expected a single symbol; "
     "InvalidExportItem@13..13 invalid `export` item: expected a single symbol"},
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
  // The offending pieces stand in roughly the reverse of the order in which the checks report,
  // from the float at 0 to `const` at 39, so errors sorted by position would fail the test. The
  // two float literals show that errors within one check keep the order of the text.
  SyntaxNode root =
      TreeReader(R"~(LITERAL["1e400"] " " "0x" " " EXPORT_STMT["export" " " TUPLE_EXPR["(" ")"]] " " )~"
                 R"~(CATCH_CLAUSE["catch" " " LITERAL["1"]] " " FUNCTION_DEF["function" " " SIGNATURE[NAME["f"]] )~"
                 R"~(BLOCK[";"]] )~"
                 R"~(" " CONST_STMT["const"] " " LITERAL["2e400"])~")
          .read();
  // An error from before the checks must stay in first place, although its range, 3..4, lies
  // inside the first literal.
  std::vector<ParseError> errors{
      {"trailing tokens after statement", 3, 4, raw_error_kind(ParseErrorKind::TrailingTokens)}};
  run_post_parse_checks(root, errors);
  EXPECT_EQ(compact_errors(errors),
            "TrailingTokens@3..4 trailing tokens after statement; "
            "ExpectedAssignmentAfterConst@39..39 expected assignment after `const`; "
            "InvalidFunctionSignature@36..36 invalid function signature: expected a call, not a bare name; "
            "CatchVariableNotIdentifier@25..25 catch variable must be an identifier; "
            "InvalidExportItem@16..16 invalid `export` item: expected a single symbol; "
            "FloatOverflow@0..5 overflow in floating point literal; "
            "FloatOverflow@45..50 overflow in floating point literal; "
            "InvalidNumericLiteral@6..8 invalid numeric literal");
}

// ----- parsed text (the checks' cases on parsed sources are case files,
// tests/data/syntax/validation)

TEST(Validation, ParseAndReconstructReturnsTheText) {
  // 1500 unclosed parentheses pass the nesting limit, so this text also covers what happens to the
  // input once parsing is cut short.
  std::string deep;
  for (int i = 0; i < 1500; ++i) deep += "(a + ";
  // Chosen to be hard to give back whole: empty input, a stray parenthesis, unclosed strings,
  // comments and characters, control and combining characters, and mixed line endings.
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
  // Equality is byte for byte, so even a lone `\r` must come back as it was and not as a `\n`.
  for (const std::string& text : texts) EXPECT_EQ(parse_and_reconstruct(text), text);
}

}  // namespace
