#pragma once
// Whether the code among a macro call's arguments is the code that runs.
// The macros of Base, Core and Test that the rules know run their arguments
// as written (`@inbounds`, `@time`, `@kwdef`, `@testset` after a load of
// Test); any other macro may read them as it likes, so that what a name
// there means is the macro's to say: `@capture(ex, f_(xs__))` binds nothing,
// `@variables begin x = 1 end` declares no variable.

#include <string_view>

#include "linter/lint_context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter::rules {

// The macros of Base and Core that run their arguments as the code they
// are, by their own names without "@".
bool is_base_code_macro(std::string_view name);
// The same for the macros of Test; they are Test's only after a load of it.
bool is_test_code_macro(std::string_view name);

// Whether the macro call is one of those: a Base or Core one by its name, a
// Test one also confirmed to be Test's where it stands.
bool runs_arguments_as_code(const syntax::SyntaxNode& macro_call, const LintContext& context);

// Whether the node lies among the arguments of a macro call, at any depth,
// that does not run them as code.
bool in_unmodelled_macro_arguments(const syntax::SyntaxNode& node, const LintContext& context);

}  // namespace quelm::linter::rules
