/*
 * Builds the layouts of argument lists behind a callee, of index expressions and of parenthesised
 * expressions. The functions that return an optional give none when the source has a shape they
 * cannot rebuild, and the callers here pass that none upwards. It ends in format_index and
 * format_paren, which then keep the node verbatim, and otherwise wrap the layout in a group. An
 * index expression goes through index_layout to callee_with_arguments, which turns to
 * hug_last_argument when a lone argument may hug the brackets.
 */
#include "formatter/rules/call_layouts.hpp"

#include "formatter/core/comments.hpp"
#include "formatter/rules/hugging.hpp"
#include "formatter/rules/list_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// `a.b`: a BINARY_EXPR with a "." among its own tokens.
bool is_dotted_name(const SyntaxNode& node) {
  // Only the node's direct tokens count, so a "." deeper inside an operand does not make an
  // addition a dotted name.
  if (node.kind() != SyntaxKind::BINARY_EXPR) return false;
  for (const SyntaxElement& child : node.children_with_tokens())
    if (child.is_token() && child.kind() == SyntaxKind::DOT) return true;
  return false;
}

Doc with_callee(DocArena& arena, Doc callee, Doc list) { return arena.concat({callee, list}); }

}  // namespace

std::optional<NodePair> two_adjacent_nodes(const SyntaxNode& node) {
  // Tokens count as children too, so a blank or a comment between the two nodes already gives
  // none.
  if (node.child_count() != 2) return std::nullopt;
  SyntaxElement first = node.first_child_or_token();
  SyntaxElement second = node.last_child_or_token();
  if (!first.is_node() || !second.is_node()) return std::nullopt;
  return NodePair{first.as_node(), second.as_node()};
}

// Joins the opening text, the split last argument and the closer into a hugged layout, with
// `broken` as the alternative that fits_or can take. Gives none when the argument is neither an
// ARG nor a KEYWORD_ARG, or cannot be split.
std::optional<Doc> hug_last_argument(FormatContext& context, DocList prefix, const SyntaxNode& last,
                                     std::string_view closer, Doc broken) {
  DocArena& arena = context.arena;
  std::optional<HugSplit> split;
  if (last.kind() == SyntaxKind::ARG) {
    if (std::optional<SyntaxNode> expression = only_child_node(last)) split = hug_split_expr(context, *expression);
  } else if (last.kind() == SyntaxKind::KEYWORD_ARG) {
    if (std::optional<KeywordSides> sides = keyword_sides(last)) {
      split = hug_split_expr(context, sides->value);
      if (split) {
        // For `k = [1, 2]` the name and " = " go in front of the value's own prefix, so they stay
        // on the line of the opening bracket.
        DocList keyword{format_node(context, sides->name), arena.text(" = ")};
        if (split->prefix) keyword.push_back(*split->prefix);
        split->prefix = arena.concat(keyword);
      }
    }
  }
  if (!split) return std::nullopt;
  if (split->prefix) prefix.push_back(*split->prefix);
  Doc tail = split->suffix ? arena.concat({arena.text(*split->suffix), arena.text(closer)}) : arena.text(closer);
  return arena.fits_or(arena.concat(prefix), split->hugged, tail, broken);
}

std::optional<Doc> callee_with_arguments(FormatContext& context, Doc callee, const SyntaxNode& arguments) {
  DocArena& arena = context.arena;
  std::optional<ArgListParts> parts = collect_arg_list(context, arguments);
  if (!parts) return std::nullopt;
  Doc broken;
  DocList prefix;
  std::optional<SyntaxNode> last;
  bool hug = false;
  if (!parts->parameters) {
    // An empty list has no place to break, so the brackets follow the callee directly.
    if (parts->items.empty()) return arena.concat({callee, arena.text(parts->opener), arena.text(parts->closer)});
    // The comma is printed only when the list breaks, and not at all where the list forbids one.
    Doc trailing = forbids_trailing_comma(arguments) ? DocArena::EMPTY : arena.if_break(",", "");
    broken = broken_list(arena, parts->opener, parts->items, parts->closer, trailing);
    hug = parts->single_huggable;
    if (hug) {
      prefix.push_back(arena.text(parts->opener));
      last = last_argument(arguments);
    }
  } else {
    std::optional<ParameterParts> parameters = collect_parameters(context, parts->parameters);
    if (!parameters) return std::nullopt;
    Doc trailing = forbids_trailing_comma(parts->parameters) ? DocArena::EMPTY : arena.if_break(",", "");
    broken = broken_list_with_parameters(arena, parts->opener, parts->items, parameters->parameters, parts->closer,
                                         trailing);
    // Positional items and parameters are counted together: `f(; a)` gives 0 + 1 and may hug,
    // `f(x; a)` gives 1 + 1 and may not.
    hug = parameters->last_parameter_huggable && parts->items.size() + parameters->parameters.size() == 1;
    if (hug) {
      prefix = hug_prefix_with_parameters(arena, parts->opener, parts->items, parameters->parameters);
      last = last_argument(parts->parameters);
    }
  }
  if (!hug) return with_callee(arena, callee, broken);
  // A failed hug gives up the whole layout instead of falling back to `broken`, so the caller
  // decides what to do.
  if (!last) return std::nullopt;
  std::optional<Doc> hugged = hug_last_argument(context, std::move(prefix), *last, parts->closer, broken);
  if (!hugged) return std::nullopt;
  return with_callee(arena, callee, *hugged);
}

std::optional<Doc> index_layout(FormatContext& context, const SyntaxNode& node) {
  std::optional<NodePair> sides = two_adjacent_nodes(node);
  if (!sides || sides->second.kind() != SyntaxKind::ARG_LIST || has_comment_child(sides->second)) return std::nullopt;
  const SyntaxNode& object = sides->first;
  // An object that can hug is laid out by itself, and its index list goes through the general node
  // rules instead of callee_with_arguments.
  if (std::optional<Doc> hugged = format_hugged(context, object))
    return context.arena.concat({*hugged, format_node(context, sides->second)});
  if (object.kind() != SyntaxKind::NAME && !is_dotted_name(object)) return std::nullopt;
  if (contains_comment(object)) return std::nullopt;
  return callee_with_arguments(context, format_node(context, object), sides->second);
}

Doc format_index(FormatContext& context, const SyntaxNode& node) {
  std::optional<Doc> layout = index_layout(context, node);
  return layout ? context.arena.group(*layout) : format_verbatim(context, node);
}

// Accepts one node between one pair of parentheses, with blanks and line breaks dropped. Any other
// token, such as a comment, gives none, since the rebuilt text would lose it.
std::optional<Doc> paren_layout(FormatContext& context, const SyntaxNode& node) {
  bool opener = false;
  bool closer = false;
  std::optional<SyntaxNode> inner;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      if (inner) return std::nullopt;
      inner = child.as_node();
      continue;
    }
    switch (child.kind()) {
      case SyntaxKind::WHITESPACE:
      case SyntaxKind::NEWLINE: break;
      case SyntaxKind::LPAREN:
        if (opener) return std::nullopt;
        opener = true;
        break;
      case SyntaxKind::RPAREN:
        if (closer) return std::nullopt;
        closer = true;
        break;
      default: return std::nullopt;
    }
  }
  if (!opener || !closer || !inner || ends_open(*inner)) return std::nullopt;
  return parenthesized_layout(context.arena, format_node(context, *inner));
}

Doc parenthesized_layout(DocArena& arena, Doc inner) {
  // The first soft line is inside the indent and the second outside it, so in a broken layout the
  // content moves in one level while ")" returns to the outer indentation.
  return arena.concat({arena.text("("), arena.indent(arena.concat({DocArena::SOFT_LINE, inner})), DocArena::SOFT_LINE,
                       arena.text(")")});
}

Doc format_paren(FormatContext& context, const SyntaxNode& node) {
  std::optional<Doc> layout = paren_layout(context, node);
  return layout ? context.arena.group(*layout) : format_verbatim(context, node);
}

}  // namespace quelm::format
