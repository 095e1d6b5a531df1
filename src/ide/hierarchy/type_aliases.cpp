/*
 * Reads constant type aliases from the syntax tree in both directions: from the alias's name to
 * the type on its right side, and from that type back to the alias. Both directions share one
 * check, that the assignment sits directly in a const statement and has a plain name on its left.
 * Each call follows a single step.
 */
#include "ide/hierarchy/type_aliases.hpp"

#include "ide/hierarchy/hierarchy_tree.hpp"
#include "ide/hierarchy/type_hierarchy.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// The assignment of `const A = ...`, with its name and its value.
struct ConstAssignment {
  SyntaxNode name;
  SyntaxNode value;
};

std::optional<ConstAssignment> const_assignment(const SyntaxNode& assignment) {
  if (assignment.kind() != SyntaxKind::ASSIGNMENT_EXPR) return std::nullopt;
  SyntaxNode statement = assignment.parent();
  if (!statement || statement.kind() != SyntaxKind::CONST_STMT) return std::nullopt;
  std::optional<SyntaxNode> name = first_node_child(assignment);
  std::optional<SyntaxNode> value = second_node_child(assignment);
  if (!name || !value || name->kind() != SyntaxKind::NAME) return std::nullopt;
  return ConstAssignment{std::move(*name), std::move(*value)};
}

}  // namespace

std::optional<SymbolName> aliased_type_at(const SyntaxNode& root, uint32_t offset) {
  std::optional<SyntaxNode> at = node_of_token_at(root, offset);
  if (!at) return std::nullopt;
  for (SyntaxNode node : at->ancestors()) {
    if (node.kind() != SyntaxKind::NAME) continue;
    std::optional<ConstAssignment> alias = const_assignment(node.parent());
    // The nearest name node decides. In `const A = T`, an offset on `T` reaches the same
    // assignment, but the range differs from that of `A`, so the answer is none.
    if (!alias || alias->name.range() != node.range()) return std::nullopt;
    return supertype_name(alias->value);
  }
  return std::nullopt;
}

std::optional<SymbolName> alias_declared_at(const SyntaxNode& root, uint32_t start, uint32_t end) {
  std::optional<SyntaxNode> found = node_with_range(root, start, end);
  if (!found) return std::nullopt;
  SyntaxNode node = *found;
  SyntaxNode parent = node.parent();
  // In `const A = T{X}` the range of `T` covers only the head, so the walk moves up to `T{X}`
  // before comparing with the value. `X` is not the first child, stays where it is and gives none.
  if (parent && parent.kind() == SyntaxKind::CURLY_EXPR && parent.first_child().range() == node.range()) {
    node = parent;
    parent = node.parent();
  }
  std::optional<ConstAssignment> alias = parent ? const_assignment(parent) : std::nullopt;
  if (!alias || alias->value.range() != node.range()) return std::nullopt;
  return symbol_display_name(alias->name);
}

}  // namespace quelm::ide
