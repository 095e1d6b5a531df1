#pragma once
// The promises of a markup tree that hold for every text, checked on a
// finished tree: the token texts in order are the text; no token is empty;
// every token starts and ends on a character boundary; node kinds stand on
// nodes and token kinds on tokens; and, for a docstring, that every node's
// range maps back into the literal through the docstring's source map. The
// parser never calls them: tests and the markup benchmark run them on every
// tree they parse.

#include <string>
#include <string_view>
#include <vector>

#include "markup/doc_tree.hpp"
#include "syntax/docstring.hpp"

namespace quelm::syntax {

// One message per broken promise ("empty TEXT token at 4"), none for a sound
// tree of `text`.
std::vector<std::string> check_markup_tree(const DocSyntaxNode& root, std::string_view text);

// The same for the tree of a docstring's text, and one message more per node
// whose range does not map into `literal`, the file range of its literal.
std::vector<std::string> check_docstring_markup(const DocSyntaxNode& root, const DocstringText& doc, TextRange literal);

}  // namespace quelm::syntax
