#pragma once
// Tokens printed side by side. A rule that drops the space between two
// tokens must not make them lex differently: `a : :b` printed tight is
// `a::b`, a type annotation, and `1_0. ...` printed tight is `1_0....`, which
// does not parse.

#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// Whether `left` followed at once by `right`, each with the text it is
// printed with, still lexes as those two tokens, and a `$` interpolates
// nothing new. True at once for tokens that touched in the source and keep
// their texts.
bool joins_cleanly(const syntax::SyntaxToken& left, const syntax::SyntaxToken& right);

// The same for two texts and the kinds they must lex as.
bool texts_join_cleanly(std::string_view left, syntax::SyntaxKind left_kind, std::string_view right,
                        syntax::SyntaxKind right_kind);

// The last token of `left` and the first of `right` join cleanly (false when
// either has no token).
bool nodes_join_cleanly(const syntax::SyntaxNode& left, const syntax::SyntaxNode& right);

}  // namespace quelm::format
