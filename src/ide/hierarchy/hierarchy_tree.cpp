/*
 * Finds syntax nodes by offset or exact range, and steps from a node to a related one: down
 * through signature wrappers, or up a dotted name. Range lookup climbs from a token's node through
 * its ancestors instead of searching the tree downwards.
 */
#include "ide/hierarchy/hierarchy_tree.hpp"

#include "syntax/accessors.hpp"

namespace quelm::ide {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

std::optional<SyntaxNode> node_of_token_at(const SyntaxNode& root, uint32_t offset) {
  auto tokens = tree::token_at_offset(root, offset);
  const syntax::SyntaxToken& token = tokens.right ? tokens.right : tokens.left;
  if (!token) return std::nullopt;
  return token.parent();
}

std::optional<SyntaxNode> node_with_range(const SyntaxNode& root, uint32_t start, uint32_t end) {
  std::optional<SyntaxNode> at = node_of_token_at(root, start);
  if (!at) return std::nullopt;
  return node_with_range_above(*at, start, end);
}

std::optional<SyntaxNode> node_with_range_above(const SyntaxNode& at, uint32_t start, uint32_t end) {
  for (SyntaxNode node : at.ancestors()) {
    syntax::TextRange range = node.range();
    // When several nested nodes share the range, the innermost wins because the climb starts at
    // the bottom.
    if (range.start == start && range.end == end) return node;
    // Ancestors only get wider, so once one passes either end no later one can match: looking for
    // 4 to 9, a node of 4 to 12 ends the climb.
    if (range.start < start || range.end > end) break;
  }
  return std::nullopt;
}

SyntaxNode peel_signature(SyntaxNode node) {
  while (node.kind() == SyntaxKind::TYPE_ANNOTATION || node.kind() == SyntaxKind::WHERE_EXPR) {
    SyntaxNode inner = node.first_child();
    // A wrapper without a child node is returned as it is, so the result is never null for a valid
    // input.
    if (!inner) break;
    node = inner;
  }
  return node;
}

std::optional<SyntaxNode> first_node_child(const SyntaxNode& node) {
  SyntaxNode child = node.first_child();
  if (!child) return std::nullopt;
  return child;
}

std::optional<SyntaxNode> second_node_child(const SyntaxNode& node) {
  SyntaxNode child = node.first_child();
  if (!child) return std::nullopt;
  child = child.next_sibling();
  if (!child) return std::nullopt;
  return child;
}

SyntaxNode qualified_name_of_last_segment(SyntaxNode node) {
  for (SyntaxNode parent = node.parent(); parent; parent = parent.parent()) {
    if (parent.kind() != SyntaxKind::BINARY_EXPR) break;
    if (syntax::operator_kind_after_first_operand(parent) != SyntaxKind::DOT) break;
    // Only the last operand moves up: in `A.c`, `c` ends where the parent ends and becomes `A.c`,
    // while `A` ends earlier and stays.
    if (parent.range().end != node.range().end || parent.first_child().range() == node.range()) break;
    node = parent;
  }
  return node;
}

}  // namespace quelm::ide
