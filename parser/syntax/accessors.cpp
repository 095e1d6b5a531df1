/*
 * Looks up particular children of a syntax node by position in its green node. The single-result
 * lookups first settle on an index and then turn it into a handle with child_node_at or
 * child_token_at, and nullopt stands for no match. macro_call_arguments walks the red children
 * instead, since it gives back nearly all that it visits.
 */
#include "syntax/accessors.hpp"

#include <cstdint>

namespace quelm::syntax {

namespace {

// The lookups test the green children and make a handle only for the child
// they give back, so a walk over the children costs no handle per child.

constexpr int64_t NOT_FOUND = -1;

bool is_node_of_kind(tree::GreenElementRef child, SyntaxKind kind) {
  return !child->is_token && child->kind == raw_kind(kind);
}

// The index of the first child of `node` at or after `from` that `accept` takes.
template <class Accept>
int64_t find_child(const SyntaxNode& node, uint32_t from, Accept accept) {
  const tree::GreenNode& green = node.green();
  for (uint32_t i = from; i < green.child_count(); ++i)
    if (accept(green.child(i))) return i;
  // As an int64_t, -1 differs from every uint32_t index. Callers must test for it before the index
  // is cast back, where it would turn into a huge one.
  return NOT_FOUND;
}

// The index must be one at which a node was found; child_token_at needs a token in the same way.
SyntaxNode child_node_at(const SyntaxNode& node, int64_t index) {
  return tree::make_child(node, static_cast<uint32_t>(index)).as_node();
}

SyntaxToken child_token_at(const SyntaxNode& node, int64_t index) {
  return tree::make_child(node, static_cast<uint32_t>(index)).as_token();
}

std::optional<SyntaxNode> child_node_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  int64_t index = find_child(node, 0, [kind](tree::GreenElementRef child) { return is_node_of_kind(child, kind); });
  if (index == NOT_FOUND) return std::nullopt;
  return child_node_at(node, index);
}

}  // namespace

std::optional<SyntaxNode> child_string_literal(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::STRING_LITERAL);
}

std::optional<SyntaxNode> second_child_node(const SyntaxNode& node) {
  auto is_node = [](tree::GreenElementRef child) { return !child->is_token; };
  int64_t first = find_child(node, 0, is_node);
  if (first == NOT_FOUND) return std::nullopt;
  // Starts one past the first match. For the children node, space, node, `first` is 0 and the
  // search from 1 gives 2. If the first node is the last child, the loop has nothing to visit and
  // the result is NOT_FOUND.
  int64_t second = find_child(node, static_cast<uint32_t>(first) + 1, is_node);
  if (second == NOT_FOUND) return std::nullopt;
  return child_node_at(node, second);
}

std::optional<SyntaxNode> child_macro_name(const SyntaxNode& node) {
  return child_node_of_kind(node, SyntaxKind::MACRO_NAME);
}

std::optional<SyntaxToken> last_name_segment(const SyntaxNode& node) {
  const tree::GreenNode& green = node.green();
  // Tests before it decrements, so three children are visited as 2, 1, 0 and a node without
  // children ends the loop at once.
  for (uint32_t i = green.child_count(); i-- > 0;) {
    tree::GreenElementRef child = green.child(i);
    if (child->is_token && (child->kind == raw_kind(SyntaxKind::IDENT) || child->kind == raw_kind(SyntaxKind::DOT)))
      return child_token_at(node, i);
  }
  return std::nullopt;
}

std::vector<SyntaxNode> macro_call_arguments(const SyntaxNode& node) {
  std::vector<SyntaxNode> arguments;
  // children() yields nodes only, so parentheses, commas and trivia do not reach the switch.
  for (const SyntaxNode& child : node.children()) {
    switch (child.kind()) {
      case SyntaxKind::MACRO_NAME: break;
      case SyntaxKind::ARG_LIST:
        for (const SyntaxNode& item : child.children()) {
          if (item.kind() != SyntaxKind::ARG) {
            arguments.push_back(item);
            continue;
          }
          // An ARG adds as many entries as it has child nodes, so the result can be longer or
          // shorter than the list of ARGs.
          for (const SyntaxNode& part : item.children()) arguments.push_back(part);
        }
        break;
      default: arguments.push_back(child);
    }
  }
  return arguments;
}

}  // namespace quelm::syntax
