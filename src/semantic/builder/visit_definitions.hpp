#pragma once
// The visiting pass's handlers for the constructs that bind by assignment or
// open a Function scope: assignments (also the short and infix forms of
// method definitions), `function` and `macro` definitions, anonymous
// functions and `do` blocks. A defined name itself was declared by the
// declaration pass; these handlers push the scope, bind what lives inside
// it and visit the body there.

#include "semantic/builder/semantic_builder.hpp"
#include "semantic/builder/walk_below.hpp"

namespace quelm::semantic {

void visit_assignment(SemanticBuilder& builder, const SyntaxNode& assignment, ScopeId scope);
// A `where` expression outside a method head: a type whose parameters it binds.
void visit_where(SemanticBuilder& builder, const SyntaxNode& where, ScopeId scope);
void visit_assignment(SemanticBuilder& builder, const WalkedNode& assignment, ScopeId scope);
void visit_definition(SemanticBuilder& builder, const WalkedNode& definition, ScopeId scope);
void visit_arrow(SemanticBuilder& builder, const SyntaxNode& arrow, ScopeId scope);
void visit_do_block(SemanticBuilder& builder, const SyntaxNode& do_block, ScopeId scope);

}  // namespace quelm::semantic
