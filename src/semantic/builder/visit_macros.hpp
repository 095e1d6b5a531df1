#pragma once
// The visiting pass's handlers for macro calls and for the literals that call
// a macro implicitly (`r"..."` calls `@r_str`, x`...` calls `@x_cmd`): the use
// of the macro's name, the arguments, the scoped bodies of test sets, and the
// names spliced into the text of prefixed strings.

#include <string_view>

#include "semantic/builder/semantic_builder.hpp"
#include "semantic/builder/walk_below.hpp"

namespace quelm::semantic {

// The use of a macro's name, a MACRO_NAME node: `@m` is a macro reference,
// resolved or not; `@A.B.m` and `A.@m` are a read of `A` and a qualified
// macro read.
void visit_macro_name(SemanticBuilder& builder, const SyntaxNode& macro_name, ScopeId scope);
void visit_macro_name(SemanticBuilder& builder, const WalkedNode& macro_name, ScopeId scope);

// A MACRO_CALL: its name, then its arguments. A call that the declaration
// pass confirmed as a test set reads its setup arguments and gives its body a
// Let scope of its own; with a `for` body the loop's scopes come first, so
// `@testset "n = $n" for n in 1:3` reads the loop's `n` in the description.
void visit_macro_call(SemanticBuilder& builder, const SyntaxNode& call, ScopeId scope);
void visit_macro_call(SemanticBuilder& builder, const WalkedNode& call, ScopeId scope);

// One argument of a macro call. In `@test f(x) atol = 0.1` and
// `@kwdef x = 1` the name before `=` is a keyword, neither bound nor read;
// only its value is visited. Any other argument is ordinary code.
void visit_macro_argument(SemanticBuilder& builder, const SyntaxNode& argument, ScopeId scope);
void visit_macro_argument(SemanticBuilder& builder, const WalkedNode& argument, ScopeId scope);

// The macro that a prefixed STRING_LITERAL or CMD_LITERAL calls: the prefix
// followed by `suffix` ("_str" or "_cmd"), so `r"a+"` calls `r_str`. Only a
// macro the file binds is recorded, as a macro reference over the prefix.
void record_string_macro(SemanticBuilder& builder, const SyntaxNode& literal, ScopeId scope, std::string_view suffix);

// The names a prefixed literal's text splices with `$name` or `$(...)`, as
// in `md"see $x and $(y.z + w)"`: a literal's macro receives its text raw,
// so these are only guesses, recorded as reads when they resolve (`x`, `y`
// and `w` here; a field after a dot never).
void scan_prefixed_string(SemanticBuilder& builder, const SyntaxNode& literal, ScopeId scope);

}  // namespace quelm::semantic
