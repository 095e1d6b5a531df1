#include "linter/rules/rule_support.hpp"

#include <algorithm>

#include "syntax/accessors.hpp"

namespace quelm::linter::rules {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

SyntaxNode node_covering(const SyntaxNode& root, uint32_t start, uint32_t end) {
  syntax::SyntaxElement element = tree::covering_element(root, syntax::TextRange{start, end});
  return element.is_node() ? element.as_node() : element.parent();
}

bool is_all_underscores(std::string_view name) {
  return std::ranges::all_of(name, [](char c) { return c == '_'; });
}

std::string_view macro_last_ident(const SyntaxNode& macro_call) {
  std::optional<SyntaxNode> name = syntax::child_macro_name(macro_call);
  if (!name) return {};
  std::string_view last;
  for (const auto& token : name->tokens()) {
    if (token.kind() == SyntaxKind::IDENT) last = token.text();
  }
  return last;
}

bool macro_call_encloses(const SyntaxNode& root, uint32_t start, uint32_t end) {
  SyntaxNode node = node_covering(root, start, end);
  for (SyntaxNode parent = node.parent(); parent; node = parent, parent = parent.parent()) {
    if (parent.kind() == SyntaxKind::MACRO_CALL && node.kind() != SyntaxKind::MACRO_NAME) return true;
  }
  return false;
}

}  // namespace quelm::linter::rules
