/*
 * Lays out a comprehension as its brackets around a body and one or more clauses, each of which
 * can stand on its own line. The children are checked in order as they are read, and a comment or
 * an unexpected element yields no layout. The plain layout leaves its line breaks to whatever
 * group encloses it; the grouped form adds that group itself and turns a missing layout into
 * verbatim text.
 */
#include "formatter/core/comments.hpp"
#include "formatter/rules/iteration_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;

namespace {

// The bracket that closes `opening`; none when it opens nothing.
std::optional<SyntaxKind> closing_bracket(SyntaxKind opening) {
  switch (opening) {
    case SyntaxKind::LPAREN: return SyntaxKind::RPAREN;
    case SyntaxKind::LBRACKET: return SyntaxKind::RBRACKET;
    case SyntaxKind::LBRACE: return SyntaxKind::RBRACE;
    default: return std::nullopt;
  }
}

// `if x > 0` after the bindings: the keyword, then one node.
std::optional<Doc> filter_clause(FormatContext& context, const SyntaxNode& clause) {
  // Exactly one `if` must come before exactly one node; a second of either, or a condition ahead
  // of the keyword, is refused.
  bool seen_if = false;
  std::optional<SyntaxNode> condition;
  for (const SyntaxElement& child : clause.children_with_tokens()) {
    if (child.is_node()) {
      if (!seen_if || condition) return std::nullopt;
      condition = child.as_node();
    } else if (child.kind() == SyntaxKind::IF_KW && !seen_if) {
      seen_if = true;
    } else if (!is_line_trivia(child.kind())) {
      return std::nullopt;
    }
  }
  if (!condition) return std::nullopt;
  return context.arena.concat({context.arena.text("if "), format_node(context, *condition)});
}

}  // namespace

std::optional<Doc> format_comprehension(FormatContext& context, const SyntaxNode& node) {
  // The breaks below may all be printed flat, and a line comment would then swallow the rest of
  // the line.
  if (contains_comment(node)) return std::nullopt;
  DocArena& arena = context.arena;
  // The elements stand in this order: the opening bracket, the body, the
  // clauses, the closing bracket.
  std::optional<SyntaxToken> opening;
  std::optional<SyntaxToken> closing;
  DocList inner{DocArena::SOFT_LINE};
  bool has_body = false;
  bool has_clause = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (closing) {
      if (child.is_token() && is_line_trivia(kind)) continue;
      return std::nullopt;
    }
    if (child.is_token()) {
      if (is_line_trivia(kind)) continue;
      if (!opening && !has_body && closing_bracket(kind)) {
        opening = child.as_token();
      } else if (opening && has_clause && kind == closing_bracket(opening->kind())) {
        // The closer must match the opener and follow at least one clause, so `[x]` gets no layout
        // here. A comma directly among the children ends in the refusal below.
        closing = child.as_token();
      } else {
        return std::nullopt;
      }
      continue;
    }
    if (!opening) return std::nullopt;
    std::optional<Doc> clause;
    if (kind == SyntaxKind::FOR_BINDING) clause = format_node(context, child.as_node());
    if (kind == SyntaxKind::COMPREHENSION_IF) {
      clause = filter_clause(context, child.as_node());
      if (!clause) return std::nullopt;
    }
    if (clause) {
      if (!has_body) return std::nullopt;
      // In `[x for x in xs if x > 0]` each clause brings its own break: flat it is a space, broken
      // it puts `x`, `for x in xs` and `if x > 0` on three lines.
      inner.push_back(DocArena::LINE);
      inner.push_back(*clause);
      has_clause = true;
      continue;
    }
    if (has_body) return std::nullopt;
    inner.push_back(format_node(context, child.as_node()));
    has_body = true;
  }
  if (!closing) return std::nullopt;
  // The last soft break stands outside the indent, so the closing bracket returns to the level of
  // the opening one.
  return arena.concat({arena.text(opening->text()), arena.indent(arena.concat(inner)), DocArena::SOFT_LINE,
                       arena.text(closing->text())});
}

Doc format_grouped_comprehension(FormatContext& context, const SyntaxNode& node) {
  std::optional<Doc> doc = format_comprehension(context, node);
  return doc ? context.arena.group(*doc) : format_verbatim(context, node);
}

}  // namespace quelm::format
