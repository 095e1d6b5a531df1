/*
 * Decides whether a token opens a statement, and fails an invariant for the block-level helpers
 * that statements would need. `dispatch_statement` is the one function here that can return, and
 * then with an empty `StatementStart`.
 */
#include "common/invariant.hpp"
#include "parser/grammar.hpp"

namespace quelm::parser {

// Until statements are built, an expression that starts with a statement
// keyword stops loudly; everything else goes on to the atom parser.
StatementStart dispatch_statement(Parser& p, Pos position, const ParseContext&) {
  const LexToken* token = p.token_at(position);
  // A position without a token starts no statement, and the switch below needs a token to read.
  if (!token) return {};
  switch (token->kind) {
    // These are 22 of the 31 reserved words. The other nine, such as `true`, `end`, `else` and
    // `where`, take the default branch like any identifier.
    case TokenKind::FUNCTION_KW: case TokenKind::MACRO_KW: case TokenKind::IF_KW: case TokenKind::BEGIN_KW:
    case TokenKind::WHILE_KW: case TokenKind::FOR_KW: case TokenKind::LET_KW: case TokenKind::QUOTE_KW:
    case TokenKind::TRY_KW: case TokenKind::STRUCT_KW: case TokenKind::MUTABLE_KW: case TokenKind::MODULE_KW:
    case TokenKind::BAREMODULE_KW: case TokenKind::RETURN_KW: case TokenKind::BREAK_KW:
    case TokenKind::CONTINUE_KW: case TokenKind::CONST_KW: case TokenKind::GLOBAL_KW: case TokenKind::LOCAL_KW:
    case TokenKind::IMPORT_KW: case TokenKind::USING_KW: case TokenKind::EXPORT_KW:
      invariant_failed("statement parsing is not built yet");
    default: return {};
  }
}
Fragment parse_do_block(Parser&, Fragment&&, Pos) { invariant_failed("parse_do_block is not built yet"); }
// Even this yes-or-no question fails, so it cannot be used to probe a position.
bool at_statement_end(Parser&, Pos) { invariant_failed("at_statement_end is not built yet"); }
Pos parse_block(Parser&, EventList&, Pos, StopKinds, bool, bool) { invariant_failed("parse_block is not built yet"); }
Pos expect_end(Parser&, EventList&, Pos, Pos) { invariant_failed("expect_end is not built yet"); }
Pos parse_for_bindings(Parser&, EventList&, Pos, bool) { invariant_failed("parse_for_bindings is not built yet"); }

}  // namespace quelm::parser
