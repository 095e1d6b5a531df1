#pragma once
// Builds the semantic model of one file from its syntax tree. Any tree is
// accepted, syntax errors included: constructs missing the parts a rule needs
// give fewer records. A broken internal invariant throws InvariantError.

#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

SemanticModel build_semantic_model(const syntax::SyntaxNode& root);

}  // namespace quelm::semantic
