#pragma once
// The Julia syntax tree: the tree library's typed handles over SyntaxKind.

#include "syntax/kinds.hpp"
#include "tree/typed.hpp"

namespace quelm::syntax {

struct JuliaLanguage {
  using Kind = SyntaxKind;
  static SyntaxKind kind_from_raw(tree::RawKind raw) { return syntax_kind_from_raw(raw); }
  static tree::RawKind kind_to_raw(SyntaxKind kind) { return raw_kind(kind); }
};

using SyntaxNode = tree::TypedNode<JuliaLanguage>;
using SyntaxToken = tree::TypedToken<JuliaLanguage>;
using SyntaxElement = tree::TypedElement<JuliaLanguage>;
using SyntaxNodePtr = tree::TypedNodePtr<JuliaLanguage>;
using tree::TextRange;

// Whether a node is identifier-like: NONSTANDARD_IDENTIFIER, INTERPOLATION,
// NAME or OPERATOR_ATOM, or an ERROR whose first child node is an OPERATOR_ATOM.
bool is_identifier_like(const SyntaxNode& node);

}  // namespace quelm::syntax
