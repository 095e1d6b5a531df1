#pragma once
// Checks that run over the finished tree, after the grammar, in this order:
// const assignments, function signatures, catch variables, export items and
// float literals that overflow. Each appends its errors to the list.

#include <string>
#include <vector>

#include "parser/parse.hpp"

namespace quelm {

void run_post_parse_checks(const SyntaxNode& root, std::vector<ParseError>& errors);

// The text rebuilt from the tree's tokens of a parse of `text`.
std::string parse_and_reconstruct(std::string_view text);

}  // namespace quelm
