/*
 * Both entry points fail at once; `dispatch_statement` already fails on the import, using and
 * export keywords, so it never leads here.
 */
#include "common/invariant.hpp"
#include "parser/grammar.hpp"

namespace quelm::parser {

Fragment parse_import_statement(Parser&, Pos, SyntaxKind) { invariant_failed("parse_import_statement is not built yet"); }
Fragment parse_export_statement(Parser&, Pos, SyntaxKind) { invariant_failed("parse_export_statement is not built yet"); }

}  // namespace quelm::parser
