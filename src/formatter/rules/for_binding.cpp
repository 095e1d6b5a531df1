/*
 * Lays out a FOR_BINDING as iterations joined by commas, each written with `in`, with an optional
 * filter after `if`. The children are gathered without line trivia, then cut at commas and at
 * `if`, and each piece must match one of the shapes `iteration` accepts. A single piece that does
 * not match sends the whole node to `format_verbatim`, so a binding is never rewritten in part.
 */
#include <algorithm>
#include <span>
#include <vector>

#include "formatter/rules/iteration_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

Doc iteration_doc(FormatContext& context, const SyntaxNode& name, const SyntaxNode& values) {
  return context.arena.concat({format_node(context, name), context.arena.text(" in "), format_node(context, values)});
}

// `i = 1:n`, written as an assignment: exactly a node, "=" and a node.
std::optional<Doc> assignment_iteration(FormatContext& context, const SyntaxNode& assignment) {
  // The check for two nodes comes before the write below, which keeps the index inside `sides`.
  SyntaxNode sides[2];
  size_t nodes = 0;
  bool seen_eq = false;
  for (const SyntaxElement& child : assignment.children_with_tokens()) {
    if (child.is_node()) {
      if (nodes == 2 || (nodes == 1 && !seen_eq)) return std::nullopt;
      sides[nodes++] = child.as_node();
      continue;
    }
    SyntaxKind kind = child.kind();
    if (is_line_trivia(kind)) continue;
    // The one `=` must follow the first node. Another token, or a second `=`, refuses the shape
    // instead of being replaced by `in`.
    if (kind != SyntaxKind::EQ || seen_eq || nodes != 1) return std::nullopt;
    seen_eq = true;
  }
  if (nodes != 2) return std::nullopt;
  return iteration_doc(context, sides[0], sides[1]);
}

bool is_in_keyword(const SyntaxElement& element) {
  if (!element.is_token()) return false;
  std::string_view text = element.as_token().text();
  SyntaxKind kind = element.kind();
  // `in` is told by its text because it comes as a plain IDENT; the bytes are the UTF-8 form of
  // `∈`.
  return (kind == SyntaxKind::IDENT && text == "in") || (kind == SyntaxKind::UNICODE_OP && text == "\xE2\x88\x88");
}

// One iteration of a binding: `i = 1:n`, `i in 1:n` or `i ∈ 1:n`; none for
// any other shape, an empty one (`for i in xs,`) included.
std::optional<Doc> iteration(FormatContext& context, std::span<const SyntaxElement> elements) {
  // An assignment is one element, while the `in` form lies flat as three. The size is tested
  // first, so an empty span is never indexed.
  if (elements.size() == 1 && elements[0].kind() == SyntaxKind::ASSIGNMENT_EXPR)
    return assignment_iteration(context, elements[0].as_node());
  if (elements.size() == 3 && elements[0].is_node() && is_in_keyword(elements[1]) && elements[2].is_node())
    return iteration_doc(context, elements[0].as_node(), elements[2].as_node());
  return std::nullopt;
}

}  // namespace

Doc format_for_binding(FormatContext& context, const SyntaxNode& node) {
  DocArena& arena = context.arena;
  std::vector<SyntaxElement> elements;
  bool own_for = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (child.is_token() && is_line_trivia(kind)) continue;
    if (child.is_token() && is_comment_kind(kind)) return format_verbatim(context, node);
    // In a comprehension the binding starts with its own `for`.
    if (kind == SyntaxKind::FOR_KW && elements.empty() && !own_for) {
      // A second `for` is not skipped: it joins the elements, where no iteration shape accepts it.
      own_for = true;
      continue;
    }
    elements.push_back(child);
  }

  DocList docs;
  if (own_for) docs.push_back(arena.text("for "));
  // Commas part the iterations; an `if` ends them, and one node, the filter, follows it.
  std::span<const SyntaxElement> rest(elements);
  // `i = 1:n, j in xs if c` gives seven elements. The first round takes one and drops the comma,
  // leaving five; the second takes three and drops `if`, leaving `c` as the filter.
  for (bool first = true;; first = false) {
    auto end = std::find_if(rest.begin(), rest.end(), [](const SyntaxElement& element) {
      return element.kind() == SyntaxKind::COMMA || element.kind() == SyntaxKind::IF_KW;
    });
    std::optional<Doc> doc = iteration(context, rest.first(end - rest.begin()));
    if (!doc) return format_verbatim(context, node);
    if (!first) docs.push_back(arena.text(", "));
    docs.push_back(*doc);
    if (end == rest.end()) break;
    bool filter = end->kind() == SyntaxKind::IF_KW;
    rest = rest.subspan(end - rest.begin() + 1);
    if (!filter) continue;
    // Exactly one node may follow `if`, so a further comma or iteration after the filter is
    // refused.
    if (rest.size() != 1 || !rest[0].is_node()) return format_verbatim(context, node);
    docs.push_back(arena.text(" if "));
    docs.push_back(format_node(context, rest[0].as_node()));
    break;
  }
  return arena.concat(docs);
}

}  // namespace quelm::format
