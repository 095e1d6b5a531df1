/*
 * Builds the Docs of bracketed lists in stages. A comment among the children hands the list to
 * format_commented_list; otherwise it is read into parts, and a failed read is printed verbatim.
 * The parts become a broken layout in a Group, which prints flat when it fits, and a list of one
 * huggable item tries the hugged form with that Group as its fallback. Lists with parameters take
 * one path for calls and collections alike.
 */
#include "common/invariant.hpp"
#include "formatter/core/comments.hpp"
#include "formatter/rules//hugging.hpp"
#include "formatter/rules/list_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// Appends the items separated by "," and a Line.
void push_items(DocArena& arena, DocList& list, std::span<const Doc> items) {
  // Nothing is written after the last item, as the caller adds the ending it needs.
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list.insert(list.end(), {arena.text(","), DocArena::LINE});
    list.push_back(items[i]);
  }
}

// The closer, after the comma that the list keeps in every layout.
Doc closer_doc(DocArena& arena, std::string_view closer, bool comma) {
  return comma ? arena.concat({arena.text(","), arena.text(closer)}) : arena.text(closer);
}

// The hugged form of a list: its last item on the opener's line, split into
// what precedes the delimited construct (`key = `, `a => `), the construct
// and its "...", or else the whole item; `broken` when that does not fit.
Doc hugged_list(FormatContext& context, DocList prefix, Doc item, Doc suffix, Doc broken, const SyntaxNode& holder) {
  DocArena& arena = context.arena;
  std::optional<SyntaxNode> last = last_argument(holder);
  if (!last) throw InvariantError("hug requires a last item");
  // A pair is tried before a splat. For `k = [1]` the split moves `k = ` into the prefix, so the
  // hugged part starts at the bracket.
  std::optional<HugSplit> split = pair_hug_split(context, *last);
  if (!split) split = splat_hug_split(context, *last);
  Doc hugged = item;
  if (split) {
    if (split->prefix) prefix.push_back(*split->prefix);
    hugged = split->hugged;
    // The split's ending goes before the closer: "..." and ")" give "...)".
    if (split->suffix) suffix = arena.concat({arena.text(*split->suffix), suffix});
  }
  return arena.fits_or(arena.concat(prefix), hugged, suffix, broken);
}

Doc parameter_trailing_comma(DocArena& arena, const SyntaxNode& parameters) {
  return forbids_trailing_comma(parameters) ? DocArena::EMPTY : arena.if_break(",", "");
}

Doc broken_with_parameters(DocArena& arena, const ArgListParts& parts, const ParameterParts& parameters) {
  return broken_list_with_parameters(arena, parts.opener, parts.items, parameters.parameters, parts.closer,
                                     parameter_trailing_comma(arena, parts.parameters));
}

// `f(a, b; c = 1)`, `(; c = 1)`.
Doc arg_list_with_parameters(FormatContext& context, const ArgListParts& parts) {
  DocArena& arena = context.arena;
  std::optional<ParameterParts> parameters = collect_parameters(context, parts.parameters);
  if (!parameters) {
    // Parameters of a shape of their own (a comment among them) keep their
    // own layout after the items, all on the one line.
    DocList list{arena.text(parts.opener)};
    for (size_t i = 0; i < parts.items.size(); ++i) {
      if (i > 0) list.push_back(arena.text(", "));
      list.push_back(parts.items[i]);
    }
    // No ";" is written here, as it comes with the parameters' own layout. Parameters that are
    // only a ";" end here too, since collect_parameters asks for at least one.
    list.insert(list.end(), {format_node(context, parts.parameters), arena.text(parts.closer)});
    return arena.concat(list);
  }
  Doc broken = arena.group(broken_with_parameters(arena, parts, *parameters));
  // There is at least one parameter by now, so a sum of 1 means no items: `(; c = [1])` may hug,
  // while `(a; c = [1])` counts 2 and may not.
  bool hug = parameters->last_parameter_huggable && parts.items.size() + parameters->parameters.size() == 1;
  if (!hug) return broken;
  DocList prefix = hug_prefix_with_parameters(arena, parts.opener, parts.items, parameters->parameters);
  // The holder is the parameters node, not the list, because hugged_list looks up the last item
  // there and it must be the one whose Doc is passed.
  return hugged_list(context, std::move(prefix), parameters->parameters.back(), arena.text(parts.closer), broken,
                     parts.parameters);
}

}  // namespace

Doc broken_list(DocArena& arena, std::string_view opener, std::span<const Doc> items, std::string_view closer,
                Doc trailing) {
  // The first soft line is inside the indent and the one before the closer outside it, so the
  // items go one step deeper and the closer comes back to the list's level.
  DocList inner{DocArena::SOFT_LINE};
  push_items(arena, inner, items);
  inner.push_back(trailing);
  return arena.concat({arena.text(opener), arena.indent(arena.concat(inner)), DocArena::SOFT_LINE, arena.text(closer)});
}

Doc broken_list_with_parameters(DocArena& arena, std::string_view opener, std::span<const Doc> items,
                                std::span<const Doc> parameters, std::string_view closer, Doc trailing) {
  DocList outer{arena.text(opener)};
  DocList inner;
  if (items.empty()) {
    outer.push_back(arena.text(";"));
  } else {
    inner.push_back(DocArena::SOFT_LINE);
    push_items(arena, inner, items);
    inner.push_back(arena.text(";"));
  }
  // Flat, this is the space after ";"; broken, it starts the first parameter's line, with or
  // without items before it.
  inner.push_back(DocArena::LINE);
  push_items(arena, inner, parameters);
  inner.push_back(trailing);
  outer.insert(outer.end(), {arena.indent(arena.concat(inner)), DocArena::SOFT_LINE, arena.text(closer)});
  return arena.concat(outer);
}

std::optional<Doc> parameter_list_layout(FormatContext& context, const ArgListParts& parts) {
  std::optional<ParameterParts> parameters = collect_parameters(context, parts.parameters);
  if (!parameters) return std::nullopt;
  return broken_with_parameters(context.arena, parts, *parameters);
}

Doc collection_layout(FormatContext& context, const SyntaxNode& node, const ArgListParts& parts) {
  DocArena& arena = context.arena;
  // Parameters are not read here and would be lost, so a tuple that has them must be handled
  // before this call, as format_collection does.
  if (parts.items.empty()) return arena.concat({arena.text(parts.opener), arena.text(parts.closer)});
  // Without its comma `(x,)` would read as x in parentheses, no longer a tuple.
  bool force = parts.items.size() == 1 && node.kind() == SyntaxKind::TUPLE_EXPR;
  return broken_list(arena, parts.opener, parts.items, parts.closer, trailing_comma_doc(context, node, force));
}

DocList hug_prefix_with_parameters(DocArena& arena, std::string_view opener, std::span<const Doc> items,
                                   std::span<const Doc> parameters) {
  DocList prefix{arena.text(opener)};
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) prefix.push_back(arena.text(", "));
    prefix.push_back(items[i]);
  }
  prefix.push_back(arena.text("; "));
  // Leaves out the last parameter, which the caller hugs. Written as `i + 1 <` because size() - 1
  // would wrap around on an empty list.
  for (size_t i = 0; i + 1 < parameters.size(); ++i) prefix.insert(prefix.end(), {parameters[i], arena.text(", ")});
  return prefix;
}

Doc format_arg_list(FormatContext& context, const SyntaxNode& node) {
  // Has to come first: collect_arg_list refuses a comment token, and the list would end up
  // verbatim.
  if (has_comment_child(node)) return format_commented_list(context, node);
  std::optional<ArgListParts> parts = collect_arg_list(context, node);
  if (!parts) return format_verbatim(context, node);
  if (parts->parameters) return arg_list_with_parameters(context, *parts);
  DocArena& arena = context.arena;
  if (parts->items.empty()) return arena.concat({arena.text(parts->opener), arena.text(parts->closer)});
  bool force = operator_call_keeps_comma(node, parts->items.size(), parts->trailing_comma);
  Doc broken = arena.group(
      broken_list(arena, parts->opener, parts->items, parts->closer, trailing_comma_doc(context, node, force)));
  if (!parts->single_huggable) return broken;
  // A hugged list keeps a comma only when it is forced; an optional one after the item is dropped.
  return hugged_list(context, {arena.text(parts->opener)}, parts->items.back(), closer_doc(arena, parts->closer, force),
                     broken, node);
}

Doc format_collection(FormatContext& context, const SyntaxNode& node) {
  if (has_comment_child(node)) return format_commented_list(context, node);
  std::optional<ArgListParts> parts = collect_collection(context, node);
  if (!parts) return format_verbatim(context, node);
  if (parts->parameters) return arg_list_with_parameters(context, *parts);
  DocArena& arena = context.arena;
  if (!parts->single_huggable) return arena.group(collection_layout(context, node, *parts));
  // A huggable list has exactly one item, so being a tuple is enough to need the comma, and the
  // hugged form then ends in ",)".
  bool force = node.kind() == SyntaxKind::TUPLE_EXPR;
  Doc broken = arena.group(
      broken_list(arena, parts->opener, parts->items, parts->closer, trailing_comma_doc(context, node, force)));
  return hugged_list(context, {arena.text(parts->opener)}, parts->items.back(), closer_doc(arena, parts->closer, force),
                     broken, node);
}

}  // namespace quelm::format
