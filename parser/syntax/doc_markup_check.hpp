#pragma once
// The promises of a markup tree that hold for every text, checked on a
// finished tree: the token texts in order are the text; no token is empty;
// every token starts and ends on a character boundary; node kinds stand on
// nodes and token kinds on tokens. The parser never calls it: tests and the
// markup benchmark run it on every tree they parse.

#include <string>
#include <string_view>
#include <vector>

#include "syntax/doc_tree.hpp"

namespace quelm::syntax {

// One message per broken promise ("empty TEXT token at 4"), none for a sound
// tree of `text`.
std::vector<std::string> check_markup_tree(const DocSyntaxNode& root, std::string_view text);

}  // namespace quelm::syntax
