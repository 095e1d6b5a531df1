/*
 * Recognises the start of a nonstandard identifier by looking at two tokens, while parsing one, or
 * any macro name or argument, fails an invariant.
 */
#include "common/invariant.hpp"
#include "parser/grammar.hpp"

namespace quelm::parser {

// Blanks are tokens too, so the delimiter must touch the prefix. `var"` passes with its one-byte
// delimiter; `var"""` has a three-byte one and does not.
bool is_nonstandard_identifier_start(Parser& p, Pos position) {
  return p.is(position, TokenKind::STRING_PREFIX) && p.text_of(position) == "var" &&
         p.is(position + 1, TokenKind::STRING_DELIM_OPEN) && p.in.tokens[position + 1].end - p.in.tokens[position + 1].start == 1;
}
std::optional<Pos> parse_nonstandard_identifier(Parser&, Pos, EventList&) {
  invariant_failed("parse_nonstandard_identifier is not built yet");
}
Pos parse_macro_name(Parser&, Pos, EventList&) { invariant_failed("parse_macro_name is not built yet"); }
Pos parse_macro_args(Parser&, Pos, EventList&, bool, bool) { invariant_failed("parse_macro_args is not built yet"); }
Pos parse_simple_macro_name(Parser&, Pos, EventList&) { invariant_failed("parse_simple_macro_name is not built yet"); }

}  // namespace quelm::parser
