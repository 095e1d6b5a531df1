#pragma once
// Trees and errors on one line, for the grammar's tests that compute their
// expectations or write trees by hand (plain sources and their trees are case
// files, tests/data/syntax). A node is KIND[children] and a token its quoted
// text, children separated by spaces; errors are "Kind@start..end message",
// joined by "; ".

#include <string>
#include <vector>

#include "syntax/parse.hpp"

// Of the node's children.
std::string compact_tree(const quelm::syntax::SyntaxNode& node);
std::string compact_errors(const std::vector<quelm::syntax::ParseError>& errors);
