#include <string>
#include <vector>

#include "formatter/core/flat_text.hpp"
#include "formatter/rules/iteration_rules.hpp"
#include "formatter/rules/list_rules.hpp"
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

// A signature whose last line starts with its call's closing parenthesis:
// the signature laid out so that only the call's arguments may break, and
// what that line holds before the bounds.
struct SignatureLine {
  Doc signature;
  // ") where " after a call, ")::T where " after a call with a return type,
  // ") where {T} where " after a clause that keeps its bounds on that line.
  Doc closing;
};

// None after anything but a call, a call with a return type or such a clause.
std::optional<SignatureLine> signature_line(FormatContext& context, const SyntaxNode& left) {
  DocArena& arena = context.arena;
  if (left.kind() == SyntaxKind::CALL_EXPR) return SignatureLine{format_node(context, left), arena.text(") where ")};
  if (left.kind() == SyntaxKind::WHERE_EXPR) {
    // A clause with a closing line is laid out as a ProbeOr whose probe is
    // that line: `f(x) where {T} where {S}` holds both on it.
    Doc inner = format_node(context, left);
    if (arena.tag(inner) != DocTag::ProbeOr) return std::nullopt;
    return SignatureLine{inner, arena.concat({arena.probe_or_parts(arena.entry(inner)).probe, arena.text(" where ")})};
  }
  if (left.kind() != SyntaxKind::TYPE_ANNOTATION) return std::nullopt;
  std::optional<SyntaxNode> call = first_child_node(left);
  if (!call || call->kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
  Doc call_doc = format_node(context, *call);
  std::optional<std::string> whole = flat_text(arena, format_node(context, left));
  std::optional<std::string> callee = flat_text(arena, call_doc);
  if (!whole || !callee || !whole->starts_with(*callee)) return std::nullopt;
  // The return type stays whole on the closing line: `)::Vector{T} where`,
  // never `::Vector{` with the arguments on the first line.
  std::string return_type = whole->substr(callee->size());
  std::string closing = ")" + return_type + " where ";
  return SignatureLine{arena.concat({call_doc, arena.owned_text(std::move(return_type))}),
                       arena.owned_text(std::move(closing))};
}

// The braces of one bound, flat when they fit the rest of the line, else
// the bound on a line of its own, never broken inside while it fits there.
// No comma after it: `{T,}` is not `{T}`.
Doc one_bound_per_line(FormatContext& context, const SyntaxNode& bound) {
  Doc item = format_node(context, bound);
  return context.arena.group(broken_list(context.arena, "{", std::span<const Doc>(&item, 1), "}", DocArena::EMPTY));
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
  std::vector<SyntaxNode> listed;
  if (kind == SyntaxKind::BRACES) {
    std::optional<std::vector<SyntaxNode>> in_braces = listed_bounds(*bounds);
    if (!in_braces) return arena.concat({head, format_node(context, *bounds)});
    listed = std::move(*in_braces);
  } else if (kind == SyntaxKind::BRACESCAT_EXPR || kind == SyntaxKind::BRACES_COMPREHENSION) {
    return arena.concat({head, format_node(context, *bounds)});
  } else {
    // A bare bound gets its braces: `where T` as `where {T}`.
    listed.push_back(*bounds);
  }
  // The bounds stay one flat `{T, S}` while the line that starts with the
  // signature's closing parenthesis holds them, and the arguments break
  // before they do:
  //
  //   function induced_subgraph(
  //       g::T,
  //       vlist::AbstractVector{U},
  //   ) where {T <: AbstractGraph, U <: Integer}
  //
  // Measured as one text, since a break inside a bound (`U <:` at the end
  // of a line) would otherwise let the arguments stay on the first line.
  // Without such a line the braces' own layout decides alone.
  Doc own_layout = listed.size() == 1 ? one_bound_per_line(context, listed[0]) : format_node(context, *bounds);
  std::optional<SignatureLine> line = signature_line(context, *left);
  std::optional<std::string> flat = line ? flat_text(arena, braced(context, listed)) : std::nullopt;
  if (!flat) return arena.concat({head, own_layout});
  Doc flat_braces = arena.owned_text(std::move(*flat));
  Doc where_text = arena.text(" where ");
  return arena.probe_or(arena.concat({line->signature, where_text, flat_braces}), arena.concat({head, own_layout}),
                        arena.concat({line->closing, flat_braces}));
}

}  // namespace quelm::format
