// Tokens at which nothing starts where a statement, an argument or an array
// cell should: the grammar keeps each in the tree where it stands, so no
// token is lost, and reports it here, so none is dropped without a word.
//
//   f(--x)   ARG_LIST["(" "--" ARG[NAME] ")"]   InvalidOperator "invalid operator `--`"
//   , x      ROOT["," " " NAME]                  MissingElementBeforeComma, empty, before the `,`
//   [a\n)]   MATRIX_EXPR["[" ARG "\n" ")" "]"]   StrayClosingDelimiter over the `)`
//   f(else)  ARG_LIST["(" "else" ")"]            UnexpectedBlockKeyword over the `else`

#include <string>

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {

void report_invalid_operator(Parser& p, Pos position) {
  std::string message = "invalid operator `" + std::string(p.text_of(position)) + "`";
  p.error(ParseErrorKind::InvalidOperator, message, p.start_byte(position), p.end_byte(position));
}

void report_stray_token(Parser& p, Pos position) {
  TokenKind kind = p.kind_at(position);
  if (INVALID_OPERATORS.contains(kind)) return report_invalid_operator(p, position);
  if (kind == TokenKind::COMMA) return p.error_before_token(ParseErrorKind::MissingElementBeforeComma, position);
  if (CLOSERS.contains(kind)) return p.error_at_token(ParseErrorKind::StrayClosingDelimiter, position);
  if (KEYWORDS.contains(kind)) return p.error_at_token(ParseErrorKind::UnexpectedBlockKeyword, position);
  // The operators that are no value and start nothing: `.&&`, `.||`.
  if (TokenSet::of_class(KindClass::Operator).contains(kind))
    return p.error_at_token(ParseErrorKind::OperatorNotAValue, position);
  p.error_at_token(ParseErrorKind::TrailingTokens, position);
}

}  // namespace quelm::syntax::grammar
