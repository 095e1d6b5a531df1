// The statements of a body, the name a `const` assigns, and keyword arguments
// of macro calls.

#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// A top-level line with a `;` is one TOPLEVEL_SEMICOLON node (`a; b`): its
// statements stand in the list as if the root held them.
void append_statements(const SyntaxNode& body, std::vector<SyntaxElement>& statements) {
  for (const SyntaxElement& child : body.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::TOPLEVEL_SEMICOLON) {
      append_statements(child.as_node(), statements);
    } else if (!syntax::is_trivia(kind) && kind != SyntaxKind::SEMICOLON) {
      statements.push_back(child);
    }
  }
}

}  // namespace

std::vector<SyntaxElement> statements_of(const SyntaxNode& body) {
  std::vector<SyntaxElement> statements;
  append_statements(body, statements);
  return statements;
}

std::optional<SyntaxToken> const_assigned_name(const SyntaxNode& const_statement) {
  SyntaxNode node = const_statement.first_child();
  while (node && node.kind() != SyntaxKind::NAME) node = node.first_child();
  if (!node) return std::nullopt;
  return name_token(node);
}

bool is_macro_keyword_arg(const SyntaxNode& argument) { return is_plain_name_assignment(argument); }

}  // namespace quelm::semantic
