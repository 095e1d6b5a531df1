// Builders of operator nodes from operand fragments, and the bounds of
// `where`.

#include "common/invariant.hpp"
#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {

Fragment build_nary_node(SyntaxKind kind, std::span<OptFragment> operands, std::optional<Pos> end) {
  if (operands.empty() || !operands[0]) invariant_failed("node needs at least one operand");
  // The first operand's buffer becomes the node's: no copy of the left side,
  // which keeps long left-nested chains linear.
  Fragment node = std::move(*operands[0]);
  node.events.push_front({Event::Start, kind, 0});
  Pos p = node.end;
  for (size_t i = 1; i < operands.size() && operands[i]; ++i) {
    Fragment& operand = *operands[i];
    push_token_range(node.events, p, operand.start);
    node.events.append(std::move(operand.events));
    p = operand.end;
  }
  if (end) {
    push_token_range(node.events, p, *end);
    p = std::max(p, *end);
  }
  finish_node(node.events);
  node.end = p;
  return node;
}

Fragment build_binary_node(SyntaxKind kind, Fragment&& left, Fragment&& right) {
  if (right.events.size() <= left.events.size()) {
    OptFragment operands[2] = {std::move(left), std::move(right)};
    return build_nary_node(kind, operands);
  }
  // The right side is the larger one (right-nested chains such as
  // `a = b = c = ...`): the left side and the operator go in front of it.
  Fragment node = std::move(right);
  EventList head;
  head.push_back({Event::Start, kind, 0});
  Pos left_end = left.end;
  head.append(std::move(left.events));
  push_token_range(head, left_end, node.start);
  node.events.prepend(std::move(head));
  finish_node(node.events);
  node.start = left.start;
  return node;
}

SyntaxKind binary_node_kind(TokenKind kind) {
  if (kind == TokenKind::COLON_COLON) return SyntaxKind::TYPE_ANNOTATION;
  if (kind == TokenKind::ARROW) return SyntaxKind::ARROW_EXPR;
  if (is_assignment_operator(kind)) return SyntaxKind::ASSIGNMENT_EXPR;
  return SyntaxKind::BINARY_EXPR;
}

Fragment parse_where_bounds(Parser& p, Fragment&& lhs, Pos where, const ParseContext& context) {
  ParseContext bound_context = context;
  bound_context.no_where = true;
  for (;;) {
    OptFragment bound = parse_statement(p.in, p.next_non_trivia(where + 1), WHERE.right, bound_context);
    if (!bound) {
      p.error_at_token(ParseErrorKind::ExpectedWhereBound, where);
      return error_range_fragment(lhs.start, through_line_end(p, where + 1));
    }
    OptFragment operands[2] = {std::move(lhs), std::move(bound)};
    lhs = build_nary_node(SyntaxKind::WHERE_EXPR, operands);
    auto next = peek_infix_operator(p, lhs.end, context.newline_insensitive);
    if (!next || next->kind != TokenKind::WHERE_KW) return std::move(lhs);
    where = next->position;
  }
}

}  // namespace quelm::syntax::grammar
