#pragma once
// Whether a macro call names a macro of the Test package, as the imports and
// bindings recorded so far say: `@testset` after `using Test`, `@ts` after
// `using Test: @testset as @ts`, `@T.testset` after `import Test as T`. A
// local definition of the name (`macro testset`) makes it another macro.
// Asked while a model is built (with the tables filled so far) and of a
// finished model.

#include <string_view>

#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

// `call` is a MACRO_CALL standing in `scope`; `name` is the Test macro's name
// without "@" ("testset").
bool is_test_macro(const SemanticModel& model, const syntax::SyntaxNode& call, ScopeId scope, std::string_view name);

}  // namespace quelm::semantic
