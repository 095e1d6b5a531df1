#pragma once
// The visiting pass's handlers for `module` (and `baremodule`) definitions
// and for `struct`, `abstract type` and `primitive type` definitions. A
// module opens a global scope named after it; a type opens a local TypeBody
// scope in which its type parameters and fields are bound and its inner
// constructors live. The module's or type's own name was declared in the
// enclosing scope by the declaration pass.

#include "semantic/builder/semantic_builder.hpp"

namespace quelm::semantic {

void visit_module(SemanticBuilder& builder, const SyntaxNode& module, ScopeId scope);
void visit_type_definition(SemanticBuilder& builder, const SyntaxNode& definition, ScopeId scope);

}  // namespace quelm::semantic
