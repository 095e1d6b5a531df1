/*
 * Answers questions about a node's shape for the layout rules: whether it is a delimited
 * construct, how an arrow pair divides, and what a node or a chain of pairs ends in. The functions
 * keep no state and leave the tree as it is.
 */
#include "formatter/rules/hugging.hpp"

#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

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
    // An arrow before any left side, a second arrow, or another token such as a comment means this
    // is no plain pair.
    if (!arrow || !pair.left || !pair.op.empty()) return std::nullopt;
    pair.op = child.as_token().text();
  }
  if (!pair.right) return std::nullopt;
  return pair;
}

bool pair_chain_ends_delimited(const syntax::SyntaxNode& node) {
  // A loop: `a => b => ...` nests as deep as it is long.
  syntax::SyntaxNode current = node;
  // For `a => b => [1, 2]` the first right side is the pair `b => [1, 2]`, which is not delimited
  // itself; the second is `[1, 2]`, which is.
  while (std::optional<PairSplit> pair = split_pair(current)) {
    if (is_delimited(pair->right)) return true;
    current = pair->right;
  }
  return false;
}

bool ends_with_integer_literal(const syntax::SyntaxNode& node) {
  syntax::SyntaxToken last = node.last_token();
  // A node without a last token gives false.
  return last && (last.kind() == SyntaxKind::INTEGER || last.kind() == SyntaxKind::HEX_INT);
}

}  // namespace quelm::format
