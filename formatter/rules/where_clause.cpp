#include <string>
#include <vector>

#include "formatter/core/flat_text.hpp"
#include "formatter/rules/iteration_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// The bounds of `{T, S}`: its nodes, when it holds nothing else than
// commas between them and blanks. Anything more keeps the braces' own
// layout: a comment must stay, and `{T,}` is not `{T}`.
std::optional<std::vector<SyntaxNode>> listed_bounds(const SyntaxNode& braces) {
  std::vector<SyntaxNode> bounds;
  bool opened = false;
  bool closed = false;
  bool after_comma = true;
  for (const SyntaxElement& child : braces.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (closed || (!opened && kind != SyntaxKind::LBRACE)) return std::nullopt;
    if (child.is_node()) {
      if (!after_comma) return std::nullopt;
      bounds.push_back(child.as_node());
      after_comma = false;
    } else if (kind == SyntaxKind::LBRACE && !opened) {
      opened = true;
    } else if (kind == SyntaxKind::COMMA && !after_comma) {
      after_comma = true;
    } else if (kind == SyntaxKind::RBRACE && !after_comma) {
      closed = true;
    } else if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE) {
      return std::nullopt;
    }
  }
  if (!closed || bounds.empty()) return std::nullopt;
  return bounds;
}

Doc braced(FormatContext& context, std::span<const SyntaxNode> bounds) {
  DocArena& arena = context.arena;
  DocList docs{arena.text("{")};
  for (const SyntaxNode& bound : bounds) {
    if (docs.size() > 1) docs.push_back(arena.text(", "));
    docs.push_back(format_node(context, bound));
  }
  docs.push_back(arena.text("}"));
  return arena.concat(docs);
}

std::optional<SyntaxNode> first_child_node(const SyntaxNode& node) {
  SyntaxNode child = node.first_child();
  if (!child) return std::nullopt;
  return child;
}

// What ends the signature's last line before the bounds: ") where " after a
// call, ")::T where " after a call with a return type; none after anything
// else.
std::optional<Doc> signature_closing(FormatContext& context, const SyntaxNode& left) {
  DocArena& arena = context.arena;
  if (left.kind() == SyntaxKind::CALL_EXPR) return arena.text(") where ");
  if (left.kind() != SyntaxKind::TYPE_ANNOTATION) return std::nullopt;
  std::optional<SyntaxNode> call = first_child_node(left);
  if (!call || call->kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
  std::optional<std::string> whole = flat_text(arena, format_node(context, left));
  std::optional<std::string> callee = flat_text(arena, format_node(context, *call));
  if (!whole || !callee || !whole->starts_with(*callee)) return std::nullopt;
  std::string closing = ")";
  closing.append(*whole, callee->size());
  closing += " where ";
  return arena.owned_text(std::move(closing));
}

}  // namespace

Doc format_where(FormatContext& context, const SyntaxNode& node) {
  DocArena& arena = context.arena;
  std::optional<SyntaxNode> left;
  std::optional<SyntaxNode> bounds;
  bool seen_where = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      if (left && !seen_where) return format_verbatim(context, node);
      if (bounds) return format_verbatim(context, node);
      (left ? bounds : left) = child.as_node();
    } else if (child.kind() == SyntaxKind::WHERE_KW && left && !seen_where) {
      seen_where = true;
    } else if (child.kind() != SyntaxKind::WHITESPACE) {
      return format_verbatim(context, node);
    }
  }
  if (!bounds) return format_verbatim(context, node);

  SyntaxKind kind = bounds->kind();
  // Junk kept by the parser is never put in braces of ours.
  if (kind == SyntaxKind::ERROR) return format_verbatim(context, node);
  Doc head = arena.concat({format_node(context, *left), arena.text(" where ")});
  if (kind != SyntaxKind::BRACES && kind != SyntaxKind::BRACESCAT_EXPR && kind != SyntaxKind::BRACES_COMPREHENSION) {
    // A bare bound gets its braces: `where T` as `where {T}`.
    return arena.concat({head, braced(context, std::span<const SyntaxNode>(&*bounds, 1))});
  }
  Doc own_layout = arena.concat({head, format_node(context, *bounds)});
  if (kind != SyntaxKind::BRACES) return own_layout;
  std::optional<std::vector<SyntaxNode>> listed = listed_bounds(*bounds);
  if (!listed) return own_layout;
  Doc flat_braces = braced(context, *listed);
  if (listed->size() == 1) return arena.concat({head, flat_braces});
  // Several bounds stay one flat `{T, S}` while the line that starts with
  // the signature's closing parenthesis holds them, however the arguments
  // before it broke.
  std::optional<Doc> closing = signature_closing(context, *left);
  if (!closing) return own_layout;
  return arena.probe_or(arena.concat({head, flat_braces}), own_layout, arena.concat({*closing, flat_braces}));
}

}  // namespace quelm::format
