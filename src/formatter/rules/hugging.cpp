/*
 * Decides which argument expressions may keep their opening bracket on the line of the list around
 * them, and cuts such expressions into a prefix, a bracketed construct and a suffix. The
 * predicates read the syntax tree alone, while the split functions also build docs in the
 * context's arena. Both rest on the same helpers, so a shape accepted by one side is taken apart
 * the same way by the other. ARG and KEYWORD_ARG items are first reduced to their expression; a
 * pair chain is then followed down its right sides, and a splat is opened to its operand.
 */
#include "formatter/rules/hugging.hpp"

#include "formatter/rules/operator_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// `key = ` before a hugged value, one space on each side whatever the source had.
Doc keyword_prefix(FormatContext& context, const SyntaxNode& name) {
  return context.arena.concat({format_node(context, name), context.arena.text(" = ")});
}

// A KEYWORD_ARG on one line without comments: its tokens are spaces and one
// "=" alone.
bool is_plain_keyword_arg(const SyntaxNode& item) {
  bool equals = false;
  // The name and value are nodes and are passed over, so only tokens decide. A NEWLINE is not
  // skipped like WHITESPACE: `key =` with its value on the next line gives false, as does a
  // comment or a second "=".
  for (const SyntaxElement& child : item.children_with_tokens()) {
    if (child.is_node() || child.kind() == SyntaxKind::WHITESPACE) continue;
    if (child.kind() != SyntaxKind::EQ || equals) return false;
    equals = true;
  }
  return equals;
}

}  // namespace

bool is_delimited(const syntax::SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::VECT_EXPR:
    case SyntaxKind::MATRIX_EXPR:
    case SyntaxKind::COMPREHENSION:
    case SyntaxKind::BRACES_COMPREHENSION:
    case SyntaxKind::GENERATOR:
    case SyntaxKind::CALL_EXPR:
    case SyntaxKind::INDEX_EXPR:
    case SyntaxKind::CURLY_EXPR:
    case SyntaxKind::BRACES: return true;
    default: return false;
  }
}

std::optional<PairSplit> split_pair(const syntax::SyntaxNode& node) {
  if (node.kind() != SyntaxKind::BINARY_EXPR) return std::nullopt;
  // The fields double as the state of the scan: `left` is filled first, then `op`, then `right`.
  // For `a => [1, 2]` that is `a`, `=>`, `[1, 2]`, and a child arriving out of this order ends the
  // scan with none.
  PairSplit pair;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      // A node after the left side must follow the operator, and only one.
      if (pair.left && (pair.op.empty() || pair.right)) return std::nullopt;
      (pair.left ? pair.right : pair.left) = child.as_node();
      continue;
    }
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    bool arrow = kind == SyntaxKind::FAT_ARROW || kind == SyntaxKind::DOT_FAT_ARROW;
    if (!arrow || !pair.left || !pair.op.empty()) return std::nullopt;
    pair.op = child.as_token().text();
  }
  // `right` is set only once `left` and `op` are, so this one test covers all three.
  if (!pair.right) return std::nullopt;
  return pair;
}

bool pair_chain_ends_delimited(const syntax::SyntaxNode& node) {
  // A loop: `a => b => ...` nests as deep as it is long.
  syntax::SyntaxNode current = node;
  // For `a => b => [1, 2]` the first right side is the pair `b => [1, 2]`, which is not delimited,
  // so the loop steps into it and finds `[1, 2]`. For `a => (b)` the right side is neither
  // delimited nor a pair, and the loop ends.
  while (std::optional<PairSplit> pair = split_pair(current)) {
    if (is_delimited(pair->right)) return true;
    current = pair->right;
  }
  return false;
}

std::optional<SyntaxNode> only_child_node(const SyntaxNode& node) {
  std::optional<SyntaxNode> only;
  for (const SyntaxNode& child : node.children()) {
    if (only) return std::nullopt;
    only = child;
  }
  return only;
}

std::optional<KeywordSides> keyword_sides(const SyntaxNode& item) {
  KeywordSides sides;
  // Only child nodes are seen here, so the "=" and any comment token go unnoticed;
  // `is_plain_keyword_arg` looks at those.
  for (const SyntaxNode& child : item.children()) {
    if (sides.value) return std::nullopt;
    (sides.name ? sides.value : sides.name) = child;
  }
  if (!sides.value) return std::nullopt;
  return sides;
}

std::optional<DelimitedSplat> splat_of_delimited(const SyntaxNode& node) {
  std::optional<SplatParts> splat = split_splat(node);
  if (!splat || !is_delimited(splat->operand)) return std::nullopt;
  return DelimitedSplat{splat->operand, splat->dots.text()};
}

std::optional<PairHugPrefix> pair_hug_prefix(FormatContext& context, const SyntaxNode& node) {
  // The loop below relies on this test: it reads `pair` without checking it and has no exit but a
  // delimited right side.
  if (!pair_chain_ends_delimited(node)) return std::nullopt;
  DocArena& arena = context.arena;
  // One flat list for the whole chain, built in a loop: chains of pairs nest
  // as deep as they are long.
  DocList parts;
  SyntaxNode current = node;
  while (true) {
    std::optional<PairSplit> pair = split_pair(current);
    parts.insert(parts.end(),
                 {format_node(context, pair->left), arena.text(" "), arena.text(pair->op), arena.text(" ")});
    // The construct is returned as a node, not a doc, so that each caller picks its layout:
    // `format_node` in `pair_hug_split`, `format_hugged` in `hug_split_expr`.
    if (is_delimited(pair->right)) return PairHugPrefix{arena.concat(parts), pair->right};
    current = pair->right;
  }
}

bool is_huggable_expr(const SyntaxNode& node) {
  return is_delimited(node) || splat_of_delimited(node) || pair_chain_ends_delimited(node);
}

bool is_huggable_item(const SyntaxNode& item) {
  if (item.kind() == SyntaxKind::ARG) {
    std::optional<SyntaxNode> expression = only_child_node(item);
    return expression && is_huggable_expr(*expression);
  }
  // `keyword_prefix` prints just the name and " = ", which leaves no place for a comment between
  // name and value, so such items are turned away here.
  if (item.kind() != SyntaxKind::KEYWORD_ARG || !is_plain_keyword_arg(item)) return false;
  std::optional<KeywordSides> sides = keyword_sides(item);
  return sides && is_huggable_expr(sides->value);
}

std::optional<HugSplit> pair_hug_split(FormatContext& context, const SyntaxNode& item) {
  if (item.kind() == SyntaxKind::ARG) {
    std::optional<SyntaxNode> expression = only_child_node(item);
    std::optional<PairHugPrefix> pair = expression ? pair_hug_prefix(context, *expression) : std::nullopt;
    if (!pair) return std::nullopt;
    return HugSplit{format_node(context, pair->node), pair->prefix, std::nullopt};
  }
  if (item.kind() != SyntaxKind::KEYWORD_ARG) return std::nullopt;
  std::optional<KeywordSides> sides = keyword_sides(item);
  std::optional<PairHugPrefix> pair = sides ? pair_hug_prefix(context, sides->value) : std::nullopt;
  if (!pair) return std::nullopt;
  // `key = a => [1, 2]` gets the prefix `key = a => ` and the hugged part `[1, 2]`.
  Doc prefix = context.arena.concat({keyword_prefix(context, sides->name), pair->prefix});
  return HugSplit{format_node(context, pair->node), prefix, std::nullopt};
}

std::optional<HugSplit> splat_hug_split(FormatContext& context, const SyntaxNode& item) {
  if (item.kind() == SyntaxKind::ARG) {
    std::optional<SyntaxNode> expression = only_child_node(item);
    std::optional<DelimitedSplat> splat = expression ? splat_of_delimited(*expression) : std::nullopt;
    if (!splat) return std::nullopt;
    return HugSplit{format_node(context, splat->operand), std::nullopt, splat->dots};
  }
  if (item.kind() != SyntaxKind::KEYWORD_ARG) return std::nullopt;
  std::optional<KeywordSides> sides = keyword_sides(item);
  std::optional<DelimitedSplat> splat = sides ? splat_of_delimited(sides->value) : std::nullopt;
  if (!splat) return std::nullopt;
  // `key = [1, 2]...` gives all three parts: prefix `key = `, hugged `[1, 2]`, suffix `...`.
  return HugSplit{format_node(context, splat->operand), keyword_prefix(context, sides->name), splat->dots};
}

std::optional<HugSplit> hug_split_expr(FormatContext& context, const SyntaxNode& node) {
  if (is_delimited(node)) {
    std::optional<Doc> hugged = format_hugged(context, node);
    // Once a shape matches, a missing hugged layout ends the search; the other shapes are not
    // tried.
    if (!hugged) return std::nullopt;
    return HugSplit{*hugged, std::nullopt, std::nullopt};
  }
  if (std::optional<DelimitedSplat> splat = splat_of_delimited(node)) {
    std::optional<Doc> hugged = format_hugged(context, splat->operand);
    if (!hugged) return std::nullopt;
    return HugSplit{*hugged, std::nullopt, splat->dots};
  }
  if (std::optional<PairHugPrefix> pair = pair_hug_prefix(context, node)) {
    std::optional<Doc> hugged = format_hugged(context, pair->node);
    if (!hugged) return std::nullopt;
    return HugSplit{*hugged, pair->prefix, std::nullopt};
  }
  return std::nullopt;
}

bool ends_with_integer_literal(const syntax::SyntaxNode& node) {
  syntax::SyntaxToken last = node.last_token();
  // A node without tokens gives false. `format_infix` asks this of the operand left of `.^` before
  // printing the operator tight.
  return last && (last.kind() == SyntaxKind::INTEGER || last.kind() == SyntaxKind::HEX_INT);
}

}  // namespace quelm::format
