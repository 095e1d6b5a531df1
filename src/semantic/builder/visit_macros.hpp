#pragma once
// The visiting pass's handlers for macro calls and for the literals that call
// a macro implicitly (`r"..."` calls `@r_str`, x`...` calls `@x_cmd`): the use
// of the macro's name, the arguments, the scoped bodies of test sets, and the
// names spliced into the text of prefixed strings.

#include "semantic/builder/semantic_builder.hpp"

namespace quelm::semantic {

// The use of a macro's name, a MACRO_NAME node: `@m` is a macro reference,
// resolved or not; `@A.B.m` and `A.@m` are a read of `A` and a qualified
// macro read.
void visit_macro_name(SemanticBuilder& builder, const SyntaxNode& macro_name, ScopeId scope);

}  // namespace quelm::semantic
