// cond ? a : b, with its recoveries: Julia wants whitespace on both sides of
// `?` and `:`, and a missing branch, a missing `:` or a ternary cut off by a
// block keyword each have their own error and tree.
//
//   a ? b : c   TERNARY_EXPR[a, ws, ?, ws, b, ws, :, ws, c]

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// The sides of the operator at `op` that touch their neighbour.
int sides_without_space(Parser& p, Pos op, Pos before_end) {
  int count = op == before_end ? 1 : 0;
  const LexToken* next = p.token_at(op + 1);
  if (!next || !is_trivia(next->kind)) ++count;
  return count;
}

// ERROR over everything from `start` through the first NEWLINE after `last`,
// or to the end.
Fragment error_through_line(Parser& p, Pos start, Pos last) {
  return error_range_fragment(start, through_line_end(p, last + 1));
}

}  // namespace

StepResult ternary_step(Parser& p, Fragment& lhs, Pos question, uint8_t min_bp, const ParseContext& context) {
  if (min_bp > TERNARY.left) return StepResult::EndsHere;
  int question_sides = sides_without_space(p, question, lhs.end);

  ParseContext then_context = context;
  then_context.colon_terminated = true;
  then_context.space_sensitive = false;
  then_context.statement_position = false;
  OptFragment then_branch = parse_statement(p.in, p.next_non_trivia(question + 1), TERNARY.right, then_context);
  if (!then_branch) {
    p.error_at_token(ParseErrorKind::ExpectedExpressionAfterQuestion, question);
    lhs = error_through_line(p, lhs.start, question);
    return StepResult::WholeResult;
  }

  // Comments before the `:` are trivia like a space: `a ? b #= c =# : d`.
  Pos colon = then_branch->end;
  while (const LexToken* token = p.token_at(colon)) {
    bool spacing = token->kind == T::WHITESPACE || token->kind == T::COMMENT || token->kind == T::BLOCK_COMMENT;
    if (!spacing && !(context.newline_insensitive && token->kind == T::NEWLINE)) break;
    ++colon;
  }
  bool has_colon = p.is(colon, T::COLON);
  int colon_sides = has_colon ? sides_without_space(p, colon, then_branch->end) : 1;
  Pos else_start = p.next_non_trivia(has_colon ? colon + 1 : then_branch->end);

  ParseContext else_context = context;
  else_context.space_sensitive = false;
  else_context.statement_position = false;
  OptFragment else_branch = parse_statement(p.in, else_start, TERNARY.right, else_context);

  OptFragment parts[3] = {std::move(lhs), std::move(then_branch), std::move(else_branch)};
  if (!parts[2]) {
    if (const LexToken* token = p.token_at(else_start); token && BLOCK_KEYWORDS.contains(token->kind)) {
      uint32_t at = p.end_byte(question);
      p.error(ParseErrorKind::IncompleteTernaryAsIf, at, at);
      if (!has_colon) p.error(ParseErrorKind::IncompleteTernaryAsIf, at, at);
      lhs = build_nary_node(K::TERNARY_EXPR, parts, has_colon ? std::optional<Pos>(colon + 1) : std::nullopt);
      return StepResult::Replaced;
    }
    if (has_colon) {
      p.error_at_token(ParseErrorKind::ExpectedExpressionAfterColon, colon);
      lhs = error_through_line(p, parts[0]->start, colon);
      return StepResult::WholeResult;
    }
    p.error_at_token(ParseErrorKind::ExpectedColonInTernary, question);
    lhs = build_nary_node(K::TERNARY_EXPR, parts);
    return StepResult::Replaced;
  }

  for (int i = 0; i < question_sides; ++i) {
    uint32_t at = p.end_byte(question);
    p.error(ParseErrorKind::WhitespaceAroundQuestion, at, at);
  }
  uint32_t colon_at = has_colon ? p.end_byte(colon) : p.end_byte(parts[1]->end - 1);
  for (int i = 0; i < colon_sides; ++i) p.error(ParseErrorKind::WhitespaceAroundColon, colon_at, colon_at);
  lhs = build_nary_node(K::TERNARY_EXPR, parts);
  return StepResult::Replaced;
}

}  // namespace quelm::syntax::grammar
