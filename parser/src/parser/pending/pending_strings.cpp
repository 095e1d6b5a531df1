/*
 * String literals, interpolations and colon quotes all fail an invariant on entry, before any
 * token is read or any event is added.
 */
#include "common/invariant.hpp"
#include "parser/grammar.hpp"

namespace quelm::parser {

Fragment parse_string_literal(Parser&, Pos) { invariant_failed("parse_string_literal is not built yet"); }
Pos parse_interpolation(Parser&, EventList&, Pos, bool) { invariant_failed("parse_interpolation is not built yet"); }
OptFragment parse_colon_quote(Parser&, Pos, bool, bool, bool, bool) {
  invariant_failed("parse_colon_quote is not built yet");
}

}  // namespace quelm::parser
