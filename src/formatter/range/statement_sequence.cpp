/*
 * Picks the statement sequence that range formatting lays out and works out how deep its lines are
 * indented.
 */
#include "formatter/range/statement_sequence.hpp"

#include "formatter/rules/construct_rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

SyntaxNode enclosing_sequence(const SyntaxNode& root, syntax::TextRange range) {
  syntax::SyntaxElement covering = tree::covering_element(root, range);
  SyntaxNode start = covering.is_token() ? covering.as_token().parent() : covering.as_node();
  for (const SyntaxNode& ancestor : start.ancestors()) {
    if (ancestor.kind() == SyntaxKind::ROOT || ancestor.kind() == SyntaxKind::BLOCK) return ancestor;
    // Without this stop, a `root` inside a larger tree could yield a block that lies outside it.
    if (ancestor == root) break;
  }
  return root;
}

uint64_t indentation_depth(const SyntaxNode& node) {
  uint64_t depth = 0;
  for (const SyntaxNode& ancestor : node.ancestors()) {
    if (ancestor.kind() != SyntaxKind::BLOCK) continue;
    // A file that is one module keeps the module's contents at column 0.
    SyntaxNode parent = ancestor.parent();
    bool flat_module = parent && parent.kind() == SyntaxKind::MODULE_DEF && !module_body_is_indented(parent);
    // The count starts at the node itself, so a BLOCK directly inside another gives 2, which
    // format_tree_range turns into 8 columns at an indent width of 4.
    if (!flat_module) ++depth;
  }
  return depth;
}

}  // namespace quelm::format
