/*
 * Reads bracketed lists and keyword parameters into parts from which a layout can be built,
 * formatting the items on the way. One walk serves argument lists and collections: it checks that
 * items and commas alternate, and gives up with none at a token or node out of place, so that the
 * caller can choose another layout. Spaces and line breaks are skipped, so the line breaks between
 * items in the source leave no trace in the parts.
 */
#include "formatter/rules/hugging.hpp"
#include "formatter/rules/list_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

bool is_item_kind(SyntaxKind kind) { return kind == SyntaxKind::ARG || kind == SyntaxKind::KEYWORD_ARG; }

bool is_opener(SyntaxKind kind) {
  return kind == SyntaxKind::LPAREN || kind == SyntaxKind::LBRACKET || kind == SyntaxKind::LBRACE;
}

bool is_closer(SyntaxKind kind) {
  return kind == SyntaxKind::RPAREN || kind == SyntaxKind::RBRACKET || kind == SyntaxKind::RBRACE;
}

bool is_collection(SyntaxKind kind) {
  return kind == SyntaxKind::TUPLE_EXPR || kind == SyntaxKind::VECT_EXPR || kind == SyntaxKind::BRACES;
}

// An ARG that is nothing but a tuple, vector or braces: `[[1, 2]]` keeps its
// inner vector on a line of its own rather than hug it.
bool is_collection_item(const SyntaxNode& item) {
  // A keyword argument such as `k = [1]` does not count, whatever its value.
  if (item.kind() != SyntaxKind::ARG) return false;
  std::optional<SyntaxNode> only = only_child_node(item);
  return only && is_collection(only->kind());
}

// The walk of an argument list or, with `in_collection`, of a collection.
std::optional<ArgListParts> collect_list(FormatContext& context, const SyntaxNode& node, bool in_collection) {
  ArgListParts parts;
  bool opener = false;
  bool closer = false;
  // True from a comma until the next node: `a b` fails on the second item, `a,, b` on the second
  // comma.
  bool comma_pending = false;
  std::optional<SyntaxNode> first_item;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (child.is_node()) {
      const SyntaxNode& item = child.as_node();
      if (is_item_kind(kind)) {
        if (parts.parameters || (!parts.items.empty() && !comma_pending)) return std::nullopt;
        if (parts.items.empty()) first_item = item;
        parts.items.push_back(format_node(context, item));
      } else if (kind == SyntaxKind::PARAMETERS && (!in_collection || node.kind() == SyntaxKind::TUPLE_EXPR)) {
        // No comma may stand right before the parameters, so `(a, ; b = 1)` is refused, as is a
        // second group of them.
        if (parts.parameters || comma_pending) return std::nullopt;
        // Kept as a node, unlike the items: collect_parameters reads it later.
        parts.parameters = item;
      } else {
        return std::nullopt;
      }
      comma_pending = false;
      continue;
    }
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (is_opener(kind)) {
      parts.opener = child.as_token().text();
      opener = true;
    } else if (is_closer(kind)) {
      parts.closer = child.as_token().text();
      closer = true;
    } else if (kind == SyntaxKind::COMMA) {
      if (parts.items.empty() || comma_pending) return std::nullopt;
      comma_pending = true;
    } else {
      return std::nullopt;
    }
  }
  // A missing bracket would leave its text empty, and the layout would print the list without it.
  if (!opener || !closer) return std::nullopt;
  // Only a list of one item may hug it.
  parts.single_huggable =
      parts.items.size() == 1 && is_huggable_item(*first_item) && !(in_collection && is_collection_item(*first_item));
  // Still pending here means that no item followed the last comma, as in `(x,)`.
  parts.trailing_comma = comma_pending;
  return parts;
}

}  // namespace

std::optional<ArgListParts> collect_arg_list(FormatContext& context, const SyntaxNode& node) {
  return collect_list(context, node, false);
}

std::optional<ArgListParts> collect_collection(FormatContext& context, const SyntaxNode& node) {
  return collect_list(context, node, true);
}

std::optional<ParameterParts> collect_parameters(FormatContext& context, const SyntaxNode& node) {
  ParameterParts parts;
  bool comma_pending = false;
  bool semicolon = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (child.is_node()) {
      if (!is_item_kind(kind) || (!parts.parameters.empty() && !comma_pending)) return std::nullopt;
      // Overwritten by each parameter, so after the loop it speaks for the last one.
      parts.last_parameter_huggable = is_huggable_item(child.as_node());
      parts.parameters.push_back(format_node(context, child.as_node()));
      comma_pending = false;
    } else if (kind == SyntaxKind::SEMICOLON) {
      if (semicolon) return std::nullopt;
      semicolon = true;
    } else if (kind == SyntaxKind::COMMA) {
      if (parts.parameters.empty() || comma_pending) return std::nullopt;
      comma_pending = true;
    } else if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE) {
      return std::nullopt;
    }
  }
  // A comma still pending is let through, which is how `; a = 1,` loses its last comma. A lone ";"
  // gives none, so a result has at least one parameter and its back() may be taken.
  if (!semicolon || parts.parameters.empty()) return std::nullopt;
  return parts;
}

// Works on a PARAMETERS node as well as on a list, since both hold their items as direct children.
std::optional<SyntaxNode> last_argument(const SyntaxNode& node) {
  // From the end: the last item stands just before the closer.
  for (SyntaxNode child = node.last_child(); child; child = child.prev_sibling())
    if (is_item_kind(child.kind())) return child;
  return std::nullopt;
}

}  // namespace quelm::format
