#include "formatter/rules/call_rules.hpp"
#include "formatter/rules/junction.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// Whether the tokens of a MACRO_NAME print without its spaces and line
// breaks: not with a comment inside, nor with tokens that would lex as
// others once the spaces between them are gone: `(a - -b).@m` would start
// with `(a--b)`.
bool name_prints_joined(const SyntaxNode& name) {
  syntax::SyntaxToken previous;
  for (const syntax::SyntaxToken& token : name.tokens()) {
    SyntaxKind kind = token.kind();
    if (is_line_trivia(kind)) continue;
    if (is_comment_kind(kind)) return false;
    bool touched = previous && previous.range().end == token.range().start;
    if (previous && !touched && !texts_join_cleanly(previous.text(), previous.kind(), token.text(), kind)) return false;
    previous = token;
  }
  return true;
}

// The tokens of a MACRO_NAME without its spaces and line breaks, qualifier
// included: `Base . @m` as `Base.@m`.
Doc macro_name_doc(FormatContext& context, const SyntaxNode& name) {
  DocList parts;
  for (const syntax::SyntaxToken& token : name.tokens())
    if (!is_line_trivia(token.kind())) parts.push_back(context.arena.text(token.text()));
  return context.arena.concat(parts);
}

// Whether the call has the shape its layout knows: spaces and line breaks
// its only tokens, a name first that prints joined. Anything else is kept
// as written.
bool lays_out_macro_call(const SyntaxNode& node) {
  bool named = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token()) {
      if (!is_line_trivia(child.kind())) return false;
    } else if (!named) {
      if (child.kind() != SyntaxKind::MACRO_NAME || !name_prints_joined(child.as_node())) return false;
      named = true;
    }
  }
  return named;
}

bool is_glued_argument(const SyntaxNode& node) {
  return node.kind() == SyntaxKind::VECT_EXPR || node.kind() == SyntaxKind::BRACES;
}

// Whether a child node follows `element` among its siblings.
bool node_follows(const SyntaxElement& element) {
  for (SyntaxElement next = element.next_sibling_or_token(); next; next = next.next_sibling_or_token())
    if (next.is_node()) return true;
  return false;
}

// `@m [1]` as `@m[1]`: a sole vector or braces, the call's first argument,
// goes right after the name.
bool glues_to_name(const SyntaxElement& argument) {
  const SyntaxNode& node = argument.as_node();
  return is_glued_argument(node) && !node_follows(argument) && nodes_join_cleanly(node.prev_sibling(), node);
}

bool opens_with_bracket(const SyntaxNode& node) {
  syntax::SyntaxToken first = node.first_token();
  if (!first) return false;
  SyntaxKind kind = first.kind();
  return kind == SyntaxKind::LPAREN || kind == SyntaxKind::LBRACKET || kind == SyntaxKind::LBRACE;
}

}  // namespace

Doc format_macro_call(FormatContext& context, const SyntaxNode& node) {
  if (!lays_out_macro_call(node)) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList parts;
  bool name_seen = false;
  bool argument_seen = false;
  bool space_pending = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token()) {
      space_pending = true;
      continue;
    }
    const SyntaxNode& child_node = child.as_node();
    if (!name_seen) {
      parts.push_back(macro_name_doc(context, child_node));
    } else {
      bool glued = !argument_seen && glues_to_name(child);
      // Arguments written side by side stay so unless their printed tokens
      // would run together: `@m a.5` must not become `@m a0.5`.
      bool separated = space_pending || (argument_seen && !nodes_join_cleanly(child_node.prev_sibling(), child_node));
      if (separated && !glued) parts.push_back(arena.text(" "));
      parts.push_back(format_node(context, child_node));
      argument_seen = true;
    }
    space_pending = false;
    name_seen = true;
  }
  return arena.concat(parts);
}

bool macro_call_takes_a_comma(const SyntaxNode& node) {
  bool named = false;
  bool spaced = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token()) {
      spaced = spaced || (named && is_line_trivia(child.kind()));
    } else if (!named) {
      named = child.kind() == SyntaxKind::MACRO_NAME;
    } else if (!spaced) {
      // `@m(x)`, `@m[x]` and `@m{x}` end at their closer; `@m@n(x)` and
      // `@m"x"(y)` take their arguments side by side.
      return !opens_with_bracket(child.as_node());
    } else {
      return !(glues_to_name(child) && lays_out_macro_call(node));
    }
  }
  return false;
}

}  // namespace quelm::format
