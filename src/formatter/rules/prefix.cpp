#include "formatter/rules/call_layouts.hpp"
#include "formatter/rules/operator_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"
#include "syntax/lexer.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;

namespace {

// An operand starting with one of these stays apart from its operator:
// `- -x` is not `--x`, `- :x` not `-:x`.
constexpr std::string_view UNARY_GUARD_CHARS = "+-*/\\^%!~<>=&|:$?";

bool is_number_a_sign_takes(SyntaxKind sign, SyntaxKind number) {
  switch (number) {
    case SyntaxKind::INTEGER:
    case SyntaxKind::FLOAT:
    case SyntaxKind::FLOAT32: return true;
    case SyntaxKind::BIN_INT:
    case SyntaxKind::OCT_INT:
    case SyntaxKind::HEX_INT: return sign == SyntaxKind::PLUS;
    default: return false;
  }
}

// What after a number keeps a sign before it apart: `-2^2` negates `2^2`.
bool keeps_sign_apart(const SyntaxToken& token) {
  switch (token.kind()) {
    case SyntaxKind::CARET:
    case SyntaxKind::DOT_CARET:
    case SyntaxKind::LBRACKET:
    case SyntaxKind::LBRACE: return true;
    // The tree records every class of Unicode operators alike; the power
    // operators (`↑`) are told apart by lexing the text again.
    case SyntaxKind::UNICODE_OP: {
      std::vector<syntax::LexToken> lexed = syntax::lex(token.text());
      return lexed.size() == 1 && lexed.front().kind == syntax::TokenKind::UNICODE_POWER_OP;
    }
    default: return false;
  }
}

// Whether "+" or "-" printed right before `operand` would be read as the
// sign of a number: `- 1` printed `-1` is the literal -1, not a negation,
// and so are `+ 0x1`, `− 1` (U+2212) and `- 2'`.
bool sign_would_merge(const SyntaxToken& op, const SyntaxNode& operand) {
  SyntaxKind sign = op.kind();
  if (sign != SyntaxKind::PLUS && sign != SyntaxKind::MINUS) return false;
  if (syntax::has_operator_suffix(op.text())) return false;
  SyntaxToken number = operand.first_token();
  if (!number || !is_number_a_sign_takes(sign, number.kind())) return false;
  // Whatever follows the operand is its parent's; there the number may merge.
  if (number.range().end == operand.range().end) return true;
  SyntaxToken next = number.next_token();
  while (next && next.kind() == SyntaxKind::WHITESPACE) next = next.next_token();
  return !next || !keeps_sign_apart(next);
}

}  // namespace

Doc format_unary(FormatContext& context, const SyntaxNode& node) {
  SyntaxToken op;
  SyntaxNode operand;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      if (!op || operand) return format_verbatim(context, node);
      operand = child.as_node();
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (op || is_comment_kind(kind)) return format_verbatim(context, node);
    op = child.as_token();
  }
  if (!op || !operand || operand.kind() == SyntaxKind::UNARY_EXPR) return format_verbatim(context, node);
  SyntaxToken first = operand.first_token();
  if (first && !first.text().empty() && UNARY_GUARD_CHARS.find(first.text().front()) != std::string_view::npos)
    return format_verbatim(context, node);
  DocArena& arena = context.arena;
  Doc op_doc = arena.text(op.text());
  // The parentheses kept apart from the number are laid out as written ones
  // are, so the output formats to itself.
  if (sign_would_merge(op, operand))
    return arena.concat({op_doc, arena.group(parenthesized_layout(arena, format_node(context, operand)))});
  if (!elements_join_cleanly(op, operand)) return format_verbatim(context, node);
  return arena.concat({op_doc, format_node(context, operand)});
}

std::optional<SplatParts> split_splat(const SyntaxNode& node) {
  SplatParts parts;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      if (parts.operand) return std::nullopt;
      parts.operand = child.as_node();
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (kind != SyntaxKind::DOT_DOT_DOT || !parts.operand || parts.dots) return std::nullopt;
    parts.dots = child.as_token();
  }
  if (!parts.dots) return std::nullopt;
  return parts;
}

Doc format_splat(FormatContext& context, const SyntaxNode& node) {
  std::optional<SplatParts> splat = split_splat(node);
  if (!splat) return format_verbatim(context, node);
  const SyntaxNode& operand = splat->operand;
  SyntaxToken last = operand.last_token();
  if (operand.kind() != SyntaxKind::LITERAL && last && last.text().ends_with('.'))
    return format_verbatim(context, node);
  // `1_0. ...` printed tight is `1_0....`, which does not parse.
  if (!elements_join_cleanly(operand, splat->dots)) return format_verbatim(context, node);
  return context.arena.concat({format_node(context, operand), context.arena.text(splat->dots.text())});
}

}  // namespace quelm::format
