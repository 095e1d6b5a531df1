#pragma once
// The shape promises of the syntax tree, and `check_tree`, which checks them
// on a finished tree. The parser never calls it: tests and the fuzz target run
// it on every tree they parse.
//
// Below, KIND[...] lists a node's children, " " is a WHITESPACE token, "\n" a
// NEWLINE, and trivia means WHITESPACE, NEWLINE, COMMENT and BLOCK_COMMENT.
//
// 1. Lossless: the tokens in order are the text, every byte in exactly one
//    token, no token empty; a node spans its children, which follow each other
//    without a gap.
// 2. Token kinds stand only on tokens, node kinds only on nodes; ROOT is the
//    root and nothing else is. A node's tag of each child (its kind and token
//    bit, kept beside the child pointer) is the child's.
// 3. A node starts with its first significant token. Only ROOT, BLOCK and
//    ERROR start with trivia:
//      `if a\n  b\nend` → IF_EXPR["if" " " CONDITION BLOCK["\n" "  " NAME "\n"] "end"]
//      `import A: b: c` → IMPORT_STMT[... ":" ERROR[" " IMPORT_PATH]]
// 4. A node ends with its last significant token, except:
//    a. ROOT, BLOCK and ERROR, which end with any trivia;
//    b. TOPLEVEL_SEMICOLON, which ends with the whitespace and comments before
//       its line break:
//      `a; b  # c` → TOPLEVEL_SEMICOLON[NAME ";" " " NAME "  " COMMENT], then "\n" in ROOT
//    c. the absorbing statements RETURN_EXPR, GLOBAL_STMT, LOCAL_STMT,
//       CONST_STMT, IMPORT_STMT, USING_STMT and EXPORT_STMT, which take every
//       token up to a statement terminator (a line break, a comment, `;`, a
//       closer, a block keyword) and so end with the whitespace before a comment:
//      `return 0.9  # b` → RETURN_EXPR["return" " " LITERAL "  "], then COMMENT outside
//      `x = 0.9  # a` → ASSIGNMENT_EXPR[NAME " " "=" " " LITERAL], then "  " COMMENT outside
//    d. PARAMETERS, the part of an argument list from a `;`, which runs up to
//       the closer and takes the trivia before it:
//      `f(a; b )` → ARG_LIST["(" ARG PARAMETERS[";" " " ARG " "] ")"]
//    e. a construct cut short, which keeps the trivia it stepped over: after an
//       operator, keyword, opener or separator whose next part is missing, and
//       inside a bracket (or an `abstract type` or `primitive type`) that
//       lacks its closer:
//      `x = ` → ASSIGNMENT_EXPR[NAME " " "=" " "]     `(a ` → PAREN_EXPR["(" NAME " "]
//    A node whose last child ends with trivia ends with it too:
//      `f() = return 1  # c` → the ASSIGNMENT_EXPR ends with the RETURN_EXPR's "  "
// 5. The trivia a node holds directly, by kind (the table in tree_check.cpp):
//    a. none: tokens wrapped as atoms (NAME, LITERAL, OPERATOR_ATOM, strings,
//       INTERPOLATION, the markers), ARG, CONDITION, SIGNATURE, JUXTAPOSE_EXPR
//       and the constructs made of a keyword, BLOCKs and clauses (BEGIN_EXPR,
//       QUOTE_EXPR, TYPEGROUP_DEF, TRY_EXPR, ELSE_CLAUSE, FINALLY_CLAUSE):
//      `f(a , b)` → ARG_LIST["(" ARG[NAME] " " "," " " ARG[NAME] ")"]
//    b. whitespace and block comments only, within one line: the headers of
//       IF_EXPR, ELSEIF_CLAUSE, WHILE_EXPR, LET_EXPR, CATCH_CLAUSE,
//       STRUCT_DEF, MODULE_DEF, DO_EXPR and DO_PARAMS, RETURN_EXPR, BREAK_EXPR
//       and CONTINUE_EXPR, the gap before a postfix bracket or `.` (INDEX_EXPR,
//       CURLY_EXPR, DOT_CALL_EXPR, POSTFIX_EXPR, the typed arrays); only
//       whitespace in SPLAT_EXPR, IMPORT_PATH and IMPORT_ALIAS:
//      `if\nx end` → no condition: IF_EXPR["if" BLOCK["\n" NAME " "] "end"]
//    c. whitespace, block comments and the line break of `@doc`: MACRO_CALL:
//      `@doc "d"\nf` → MACRO_CALL[MACRO_NAME " " STRING_LITERAL "\n" NAME]
//    d. anything but NEWLINE: TOPLEVEL_SEMICOLON; at most one NEWLINE: DOC;
//    e. any trivia: everything else (bracketed lists, operators and their
//       operands, keyword statements after their keyword, definitions,
//       MACRO_NAME, QUOTE_SYM, ROOT, BLOCK, ERROR), and FOR_EXPR, whose
//       bindings may start on a later line:
//      `for\n  x in xs end` → FOR_EXPR["for" "\n" "  " FOR_BINDING BLOCK[" "] "end"]
// 6. BLOCK holds the statements of a construct and the trivia between its
//    header and its closer (or the next clause): no trivia follows a BLOCK.
//      `begin end` → BEGIN_EXPR["begin" BLOCK[" "] "end"]
//      `try a\ncatch\nend` → TRY_EXPR["try" BLOCK[" " NAME "\n"] CATCH_CLAUSE["catch" BLOCK["\n"]] "end"]
// 7. ROOT holds the top-level lines and the line breaks and trivia between
//    them. A line whose `;` no statement took is one TOPLEVEL_SEMICOLON, which
//    holds that `;` and stands in ROOT (or in a DOC that documents it).
// 8. DOC is [STRING_LITERAL, trivia with at most one NEWLINE, the documented
//    node, which is no ERROR]; it stands in ROOT, TOPLEVEL_SEMICOLON or BLOCK:
//      `"d"\nf() = 1` → DOC[STRING_LITERAL "\n" ASSIGNMENT_EXPR]
// 9. Only ROOT, BLOCK and ERROR, and the nodes opened before what they hold
//    is known (SIGNATURE, FOR_BINDING, LET_BINDINGS, DO_PARAMS), may hold no text:
//      `)` → ROOT[ERROR[] ERROR[")"]]     `let  do` → LET_EXPR["let" "  " LET_BINDINGS[] BLOCK["do"]]

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/syntax_tree.hpp"

namespace quelm::syntax {

// The rule a violation breaks; the numbers in brackets are those of the list above.
enum class TreeRule : uint8_t {
  TextGap,           // (1) bytes of the text in no token
  TextOverlap,       // (1) bytes of the text in two tokens
  TextMismatch,      // (1) a token that is not the text at its place
  EmptyToken,        // (1)
  ChildRange,        // (1) a child not where its sibling ends, a node not where its children end
  UnknownKind,       // (2) a raw kind beyond the kind list
  NodeKindOnToken,   // (2)
  TokenKindOnNode,   // (2)
  MisplacedNode,     // (2, 7, 8) ROOT below the root, TOPLEVEL_SEMICOLON or DOC in another parent
  EmptyNode,         // (9)
  TriviaNotHeld,     // (5) a trivia token in a node that never holds its kind
  LeadingTrivia,     // (3)
  TrailingTrivia,    // (4)
  TriviaAfterBlock,  // (6) trivia between a BLOCK and what follows it
  DocShape,          // (8) a DOC that is not string, trivia, documented node
  SemicolonLine,     // (7) a TOPLEVEL_SEMICOLON without a `;` of its own
  ChildTag,          // (2) a node's record of a child's kind or token bit that is not the child's
};

struct TreeViolation {
  TreeRule rule;
  std::string element;  // the debug form of the element at fault
  TextRange range;      // its range; for TextGap and TextOverlap, the bytes concerned
  std::string detail;   // what is wrong with it, e.g. "ends with WHITESPACE"
};

// The violations of the rules above in the tree of `text`, in tree order
// (empty when the tree is sound); the check stops after the first 100.
std::vector<TreeViolation> check_tree(const SyntaxNode& root, std::string_view text);

std::string_view tree_rule_name(TreeRule rule);

// One line: "trailing trivia: ASSIGNMENT_EXPR@0..9: ends with WHITESPACE".
std::string describe(const TreeViolation& violation);
// One line each, newline-terminated; empty for a sound tree.
std::string describe(std::span<const TreeViolation> violations);

}  // namespace quelm::syntax
