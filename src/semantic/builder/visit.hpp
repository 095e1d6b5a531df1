#pragma once
// The visiting pass: one walk over the tree in document order that opens the
// local scopes of the constructs that have them, binds the names that live
// only inside those scopes, and records every occurrence the model keeps:
// reads and writes of names, module-qualified names, `export`/`public`
// entries. A name is resolved when it is recorded, against the bindings that
// exist at that moment, and never again.
//
// Nodes without a rule of their own are walked through on the green tree,
// without handles (walk_below.hpp); the recursion follows the nesting of the
// nodes, which the parser keeps within about 2,000 levels, and its frames
// stay small.

#include "semantic/builder/semantic_builder.hpp"
#include "semantic/builder/walk_below.hpp"

namespace quelm::semantic {

// Visits one node in `scope` through the dispatch over its kind.
void visit_node(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);
void visit_node(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope);

// Reads the identifier of a NAME node; a NAME without one records nothing.
void read_name(SemanticBuilder& builder, const SyntaxNode& name, ScopeId scope);
void read_name(SemanticBuilder& builder, const WalkedNode& name, ScopeId scope);

// Records one read of an identifier token, resolved to the newest visible
// binding (and marking it used) or to nothing; `_` records nothing.
void record_read(SemanticBuilder& builder, const SyntaxToken& identifier, ScopeId scope);
// The same for an identifier given as its text and range.
void record_read(SemanticBuilder& builder, std::string_view text, TextRange range, ScopeId scope);
// One use of an operator: an import of it is marked used; without one, the
// model notes the operator once for the global scope.
void use_operator(SemanticBuilder& builder, std::string_view text, uint32_t start, ScopeId scope);

// Every child node but the first, visited in `scope`: the value of a keyword
// argument, the right side of an assignment, the type of an annotation.
void visit_children_after_first(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);
void visit_children_after_first(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope);

// `$name` and `$(expression)`: the spliced names are ordinary reads.
void visit_interpolation(SemanticBuilder& builder, const SyntaxNode& interpolation, ScopeId scope);

// Quoted code records no reads: its identifiers and operators only mark a
// matching import used, and only its interpolations are visited as code.
void visit_quoted(SemanticBuilder& builder, const SyntaxNode& quote, ScopeId scope);

// The order in which every scope-opening construct treats a body in its new
// scope: declare the body's statements, settle the deferred test sets, then
// visit the statements.
void visit_body(SemanticBuilder& builder, const SyntaxNode& body, ScopeId scope);
void visit_body(SemanticBuilder& builder, const WalkedNode& body, ScopeId scope);

// The same for each child node of `node` after the first, one by one: the
// right side of a short-form definition, the body of an anonymous function.
void visit_tail(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);

}  // namespace quelm::semantic
