#pragma once
// How the visiting pass binds the names of the constructs that introduce
// them: assignment targets, parameter lists, patterns, method signatures,
// type heads and `where` clauses. Each decides which names become bindings
// of which kind in which scope and hands the parts that are only read
// (types, default values, bounds, qualified callees) back to visit_node.
// Assignment targets and defined names were usually declared already by the
// declaration pass; they are found again through owning_scope.

#include "semantic/builder/semantic_builder.hpp"
#include "semantic/builder/walk_below.hpp"

namespace quelm::semantic {

// The left side of an assignment, or an item of `global`, `local` or
// `const`: names are bound where owning_scope says and recorded with
// `access`; an indexed or dotted target (`a[i]`, `a.b`) is only read.
void bind_assignment_target(SemanticBuilder& builder, const SyntaxNode& target, ScopeId scope, ReferenceAccess access);
void bind_assignment_target(SemanticBuilder& builder, const WalkedNode& target, ScopeId scope, ReferenceAccess access);

// A parameter list: a signature's argument list, an anonymous function's
// tuple, a `do` block's parameters. Names after `;` are Keyword bindings
// (with `keyword`, all are), the others Parameter bindings; a default value
// is read after the parameters before it, so `f(x; y = x)` reads the
// parameter `x`.
void declare_parameters(SemanticBuilder& builder, const SyntaxNode& list, ScopeId scope, bool keyword);
void declare_parameters(SemanticBuilder& builder, const WalkedNode& list, ScopeId scope, bool keyword);

// A pattern (parameter, loop variable, `let` binding, catch variable): every
// name becomes a new binding of `kind`, shadowing what is visible; types and
// default values are read.
void declare_pattern(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope, BindingKind kind);
void declare_pattern(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope, BindingKind kind);

// A method signature whose function scope `inner` was just pushed inside
// `outer`: the plain function name is written in `outer`; parameters and
// type parameters are bound in `inner`, where defaults, annotations and the
// return type are read.
void declare_signature(SemanticBuilder& builder, const SyntaxNode& signature, ScopeId outer, ScopeId inner);

// The head of a struct, abstract or primitive type whose type-body scope
// `inner` was pushed: the type's name is written in `outer`, its type
// parameters are bound and its supertype read in `inner`.
void declare_type_head(SemanticBuilder& builder, const SyntaxNode& head, ScopeId outer, ScopeId inner);

// A `where` clause or a braced type parameter: `T`, `T <: Real`,
// `Int <: T <: Real` and `{A, B}` bind the type parameters and read the
// bounds.
void declare_type_parameter(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope);

}  // namespace quelm::semantic
