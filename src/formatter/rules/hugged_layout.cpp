/*
 * Builds the layout a bracketed node takes in hugged position, or an empty optional when it has
 * none. `format_hugged` asks the context's memo first, then lets `hugged_by_kind` choose a builder
 * by node kind, and remembers the answer. Calls and collections can come back through
 * `format_hugged` for an inner item, so nested brackets open together and the recursion follows
 * the nesting of the source.
 */
#include "common/stack_room.hpp"
#include "formatter/core/comments.hpp"
#include "formatter/rules/call_layouts.hpp"
#include "formatter/rules/hugging.hpp"
#include "formatter/rules/iteration_rules.hpp"
#include "formatter/rules/list_rules.hpp"
#include "formatter/rules/matrix_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// The closer after the comma that a one-item tuple keeps.
std::string_view comma_and_closer(std::string_view closer) {
  if (closer == "]") return ",]";
  if (closer == "}") return ",}";
  return ",)";
}

// A tuple, vector or braces in hugged position, hugging its own one item in
// turn when it may.
std::optional<Doc> hugged_collection(FormatContext& context, const SyntaxNode& node) {
  // Checked before the items are collected, so a comment among the children leaves the node
  // without a hugged layout.
  if (has_comment_child(node)) return std::nullopt;
  std::optional<ArgListParts> parts = collect_collection(context, node);
  if (!parts) return std::nullopt;
  if (parts->parameters) return parameter_list_layout(context, *parts);
  // Without a single huggable item there is nothing to hug in turn, so the collection's own layout
  // serves.
  if (!parts->single_huggable) return collection_layout(context, node, *parts);
  // `(x,)` is a tuple but `(x)` is only parentheses, so the comma must stay in both forms:
  // `broken` gets it as a forced trailing comma, the hugged form as part of its closer, `,)`.
  bool force = node.kind() == SyntaxKind::TUPLE_EXPR && parts->items.size() == 1;
  Doc broken =
      broken_list(context.arena, parts->opener, parts->items, parts->closer, trailing_comma_doc(context, node, force));
  std::optional<SyntaxNode> last = last_argument(node);
  if (!last) return std::nullopt;
  std::string_view closer = force ? comma_and_closer(parts->closer) : parts->closer;
  return hug_last_argument(context, {context.arena.text(parts->opener)}, *last, closer, broken);
}

// `T[x for x in xs]`: the element type, then the comprehension.
std::optional<Doc> hugged_typed_comprehension(FormatContext& context, const SyntaxNode& node) {
  std::optional<NodePair> parts = two_adjacent_nodes(node);
  if (!parts || contains_comment(parts->first)) return std::nullopt;
  // Asked for before the element type is laid out, since without a comprehension layout the whole
  // node has none.
  std::optional<Doc> comprehension = format_comprehension(context, parts->second);
  if (!comprehension) return std::nullopt;
  return context.arena.concat({format_node(context, parts->first), *comprehension});
}

// `f(x)` or `T{A}` with nothing between the callee and its list.
std::optional<Doc> hugged_call(FormatContext& context, const SyntaxNode& node) {
  std::optional<NodePair> parts = two_adjacent_nodes(node);
  if (!parts || contains_comment(parts->first)) return std::nullopt;
  // Both calls and `T{A}` must hold an ARG_LIST as their second node; any other pair is refused.
  if (parts->second.kind() != SyntaxKind::ARG_LIST || has_comment_child(parts->second)) return std::nullopt;
  return callee_with_arguments(context, format_node(context, parts->first), parts->second);
}

std::optional<Doc> hugged_by_kind(FormatContext& context, const SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::PAREN_EXPR: return paren_layout(context, node);
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::VECT_EXPR:
    case SyntaxKind::BRACES: return hugged_collection(context, node);
    case SyntaxKind::COMPREHENSION:
    case SyntaxKind::BRACES_COMPREHENSION:
    case SyntaxKind::GENERATOR: return format_comprehension(context, node);
    case SyntaxKind::TYPED_COMPREHENSION: return hugged_typed_comprehension(context, node);
    case SyntaxKind::CALL_EXPR:
    case SyntaxKind::CURLY_EXPR: return hugged_call(context, node);
    case SyntaxKind::INDEX_EXPR: return index_layout(context, node);
    case SyntaxKind::MATRIX_EXPR:
    case SyntaxKind::BRACESCAT_EXPR:
      // A matrix with a comment is turned away here, before its rows are laid out.
      if (matrix_has_comment(node)) return std::nullopt;
      return format_concat_rows(context, node);
    // Names, operators and the other kinds not listed have no hugged layout.
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Doc> format_hugged(FormatContext& context, const SyntaxNode& node) {
  // The outer optional tells whether the node was asked about before, the inner one whether it has
  // a layout, so a remembered refusal returns here as an empty result.
  if (std::optional<std::optional<Doc>> known = context.find_hugged_layout(node)) return *known;
  // A hugged call hugs its own last argument through here, as deep as the
  // calls nest.
  std::optional<Doc> doc = with_stack_room([&] { return hugged_by_kind(context, node); });
  // Refusals are stored too. Were each level built twice, ten nested calls would build the
  // innermost 1,024 times.
  context.remember_hugged_layout(node, doc);
  return doc;
}

}  // namespace quelm::format
