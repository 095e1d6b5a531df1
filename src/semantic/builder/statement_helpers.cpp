// The statements of a body, the name a `const` assigns, and keyword arguments
// of macro calls.

#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

enum class TopLevelLines : bool { Spliced, LeftOut };

// A top-level line with a `;` is one TOPLEVEL_SEMICOLON node (`a; b`): its
// statements stand in the list as if the root held them, or the line is left
// out whole.
void append_statements(const SyntaxNode& body, TopLevelLines lines, std::vector<SyntaxElement>& statements) {
  for (const SyntaxElement& child : body.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::TOPLEVEL_SEMICOLON) {
      if (lines == TopLevelLines::Spliced) append_statements(child.as_node(), lines, statements);
    } else if (!syntax::is_trivia(kind) && kind != SyntaxKind::SEMICOLON) {
      statements.push_back(child);
    }
  }
}

}  // namespace

std::vector<SyntaxElement> statements_of(const SyntaxNode& body) {
  std::vector<SyntaxElement> statements;
  append_statements(body, TopLevelLines::Spliced, statements);
  return statements;
}

std::vector<SyntaxElement> statement_elements(const SyntaxNode& body) {
  std::vector<SyntaxElement> statements;
  append_statements(body, TopLevelLines::LeftOut, statements);
  return statements;
}

void append_statement_elements(const SyntaxNode& body, std::vector<SyntaxElement>& statements) {
  append_statements(body, TopLevelLines::LeftOut, statements);
}

std::optional<SyntaxToken> const_assigned_name(const SyntaxNode& const_statement) {
  SyntaxNode node = const_statement.first_child();
  while (node && node.kind() != SyntaxKind::NAME) node = node.first_child();
  if (!node) return std::nullopt;
  return name_token(node);
}

bool is_macro_keyword_arg(const SyntaxNode& argument) { return is_plain_name_assignment(argument); }

}  // namespace quelm::semantic
