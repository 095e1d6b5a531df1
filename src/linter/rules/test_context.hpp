#pragma once
// The expression that a `@test` asserts, for the rules that judge code in a
// test assertion differently.

#include <optional>
#include <string_view>

#include "linter/lint_context.hpp"
#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

// Whether the macro call is Test's macro `name` (without "@"): written so or
// `Test.@name`, after a visible load of Test, not bound in the file.
bool is_test_package_macro(const syntax::SyntaxNode& macro_call, const LintContext& context, std::string_view name);

// The one expression that the macro call asserts, when it is Test's `@test`
// (written `@test` or `Test.@test`, after a visible load of Test, not bound
// in the file). `@test(x == 1, broken = true)` passes over the keyword
// argument and `@test isapprox(a, b) atol = 1e-8` over the trailing
// assignment; `@test a b`, `@test(a, b)` and a bare `@test` give none.
std::optional<syntax::Expr> asserted_test_expression(const syntax::SyntaxNode& macro_call, const LintContext& context);

// The immutable node that asserted_test_expression gives when it gives one:
// the first expression of the macro call, or with an argument list the first
// expression of its first argument that has one; null when there is none.
// It makes no node handle, so that a rule can reject most macro calls on the
// kind of what they would assert before asking whether they are `@test`s.
const tree::GreenNode* asserted_candidate(const syntax::SyntaxNode& macro_call);

}  // namespace quelm::linter::rules
