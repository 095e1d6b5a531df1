#include "formatter/rules/call_rules.hpp"
#include "formatter/rules/junction.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// The tokens of a MACRO_NAME without its spaces and line breaks, qualifier
// included: `Base . @m` as `Base.@m`. None for a comment inside, and for
// tokens that would lex as others once the spaces between them are gone:
// `(a - -b).@m` would start with `(a--b)`.
std::optional<Doc> macro_name_doc(FormatContext& context, const SyntaxNode& name) {
  DocList parts;
  syntax::SyntaxToken previous;
  for (const syntax::SyntaxToken& token : name.tokens()) {
    SyntaxKind kind = token.kind();
    if (is_line_trivia(kind)) continue;
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::BLOCK_COMMENT) return std::nullopt;
    bool touched = previous && previous.range().end == token.range().start;
    if (previous && !touched && !texts_join_cleanly(previous.text(), previous.kind(), token.text(), kind))
      return std::nullopt;
    parts.push_back(context.arena.text(token.text()));
    previous = token;
  }
  return context.arena.concat(parts);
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

}  // namespace

Doc format_macro_call(FormatContext& context, const SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList parts;
  bool name_seen = false;
  bool argument_seen = false;
  bool space_pending = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token()) {
      if (!is_line_trivia(child.kind())) return format_verbatim(context, node);
      space_pending = true;
      continue;
    }
    const SyntaxNode& child_node = child.as_node();
    if (!name_seen) {
      if (child_node.kind() != SyntaxKind::MACRO_NAME) return format_verbatim(context, node);
      std::optional<Doc> name = macro_name_doc(context, child_node);
      if (!name) return format_verbatim(context, node);
      parts.push_back(*name);
    } else {
      // `@m [1]` as `@m[1]`: a sole vector or braces goes right after the name.
      bool glued = !argument_seen && is_glued_argument(child_node) && !node_follows(child) &&
                   nodes_join_cleanly(child_node.prev_sibling(), child_node);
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
  if (!name_seen) return format_verbatim(context, node);
  return arena.concat(parts);
}

}  // namespace quelm::format
