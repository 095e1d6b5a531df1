#pragma once
// Macro calls that bind names where they stand: `@enum E A B` defines the
// type `E` and its members, and a statement such as `@inbounds x = y[i]`
// or `Base.@lock l v = f()` assigns `x` or `v` for the code after it.

#include <cstdint>
#include <optional>

#include "semantic/builder/semantic_builder.hpp"
#include "semantic/builder/walk_below.hpp"

namespace quelm::semantic {

// Whether the MACRO_CALL is `@enum` (also `Base.@enum`). Read on the green
// tree: it is asked at every macro call.
bool is_enum_call(const tree::GreenNode& call);

// Whether the MACRO_CALL is `@compat` (`Compat.@compat`), which may declare
// public names: `@compat public a, b`.
bool is_compat_call(const tree::GreenNode& call);
// Records the names `@compat public a, b` declares as `public a, b` does;
// any other `@compat` call records only its macro name.
void visit_compat_public(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope);

// The index of the one argument of `@eval expr` (also `Base.@eval expr`):
// that code runs at the global scope of the call's module wherever the
// call stands, and only what it splices (`$f`) is read where the call is.
// None for any other call, `@eval M expr` among them.
std::optional<uint32_t> eval_body_index(const tree::GreenNode& call);

// The index of the call's child that is an assignment `name = value` which
// binds `name` where the call stands: the last argument, unless the macro
// reads `name = value` as a keyword (`@test f(x) atol = 0.1`,
// `@info "m" x = 1`, `@kwdef x = 1`).
std::optional<uint32_t> binding_assignment_index(const tree::GreenNode& call);

// The declaration pass's and the visiting pass's handling of `@enum`: the
// type `E` and each member, plain or `A = 2`, in a `begin` block or not.
void declare_enum(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope);
void visit_enum(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope);

}  // namespace quelm::semantic
