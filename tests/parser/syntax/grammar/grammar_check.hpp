#pragma once
// Golden checks for the grammar: a source, the tree in a compact form and
// the errors. The compact form writes a node as KIND[children] and a token as
// its quoted text, children separated by spaces; errors as
// "kind@start..end message", joined by "; ".

#include <string>
#include <string_view>

#include "syntax/parse.hpp"

std::string compact_tree(const quelm::syntax::SyntaxNode& node);
std::string compact_errors(const std::vector<quelm::syntax::ParseError>& errors);

struct GrammarCase {
  std::string_view source;
  std::string_view tree;    // of the root's children
  std::string_view errors;  // "" when none
};

// Parses the source and compares; also checks that the tree reproduces it.
void check_grammar(const GrammarCase& c);
