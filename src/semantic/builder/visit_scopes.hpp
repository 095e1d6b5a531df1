#pragma once
// The visiting pass's handlers for the constructs that open local scopes
// without being functions: `for` and `while` loops, comprehensions and
// generators, `let` and `try`. Scopes nest per binding: each iteration
// binding of a loop or comprehension clause and each `let` binding opens a
// scope inside the previous one, so a later binding's expression sees the
// earlier names (`for i in 1:n, j in 1:i`).

#include "semantic/builder/semantic_builder.hpp"

namespace quelm::semantic {

void visit_for_loop(SemanticBuilder& builder, const SyntaxNode& for_loop, ScopeId scope);
void visit_while(SemanticBuilder& builder, const SyntaxNode& while_loop, ScopeId scope);
void visit_comprehension(SemanticBuilder& builder, const SyntaxNode& comprehension, ScopeId scope);
void visit_let(SemanticBuilder& builder, const SyntaxNode& let, ScopeId scope);
void visit_try(SemanticBuilder& builder, const SyntaxNode& try_block, ScopeId scope);

// Opens the ForLoop scopes of a `for` loop's bindings, reading each iterable
// outside the scope of its own variable, and returns the innermost scope; a
// loop without bindings still gets one scope over the whole loop. The body
// is left to the caller.
ScopeId open_for_bindings(SemanticBuilder& builder, const SyntaxNode& for_loop, ScopeId scope);

// One FOR_BINDING: for each `target in iterable` (or `=`, `∈`) the iterable
// is read in the scope so far, then a scope of `kind` from the target to
// `end` binds the target's names as LoopVariable. Returns the innermost
// scope opened, or `scope` when none was.
ScopeId open_iteration_scope(SemanticBuilder& builder, const SyntaxNode& binding, ScopeId scope, uint32_t end,
                             ScopeKind kind);

}  // namespace quelm::semantic
