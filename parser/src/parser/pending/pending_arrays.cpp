/*
 * Holds the bracket, concatenation, comprehension and generator entry points of the grammar, each
 * of which fails an invariant as soon as it is called. Their parameters are unnamed because
 * nothing reads them.
 */
#include "common/invariant.hpp"
#include "parser/grammar.hpp"

namespace quelm::parser {

Fragment parse_bracket(Parser&, Pos, TokenKind, BracketKinds, bool) {
  invariant_failed("parse_bracket is not built yet");
}
// Fails even though the return type is optional, so a caller cannot take the call as a test for a
// lone semicolon.
OptFragment parse_semicolon_only(Parser&, Pos, Pos) { invariant_failed("parse_semicolon_only is not built yet"); }
Fragment parse_concatenation(Parser&, Pos, Fragment&&, BracketKinds, TokenKind, bool) {
  invariant_failed("parse_concatenation is not built yet");
}
Fragment parse_comprehension(Parser&, Pos, Fragment&&, SyntaxKind, TokenKind) {
  invariant_failed("parse_comprehension is not built yet");
}
Pos parse_generator_clauses(Parser&, Pos, EventList&) { invariant_failed("parse_generator_clauses is not built yet"); }

}  // namespace quelm::parser
