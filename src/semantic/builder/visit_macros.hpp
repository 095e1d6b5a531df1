#pragma once
// The visiting pass's handlers for macro calls and for the literals that call
// a macro implicitly (`r"..."` calls `@r_str`, x`...` calls `@x_cmd`): the use
// of the macro's name, the arguments, the scoped bodies of test sets, and the
// names spliced into the text of prefixed strings.

#include <string_view>

#include "semantic/builder/semantic_builder.hpp"

namespace quelm::semantic {

// The use of a macro's name, a MACRO_NAME node: `@m` is a macro reference,
// resolved or not; `@A.B.m` and `A.@m` are a read of `A` and a qualified
// macro read.
void visit_macro_name(SemanticBuilder& builder, const SyntaxNode& macro_name, ScopeId scope);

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
