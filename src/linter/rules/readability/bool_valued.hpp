#pragma once
// Whether an expression is known to give a `Bool`, as far as its shape and
// Base say: a comparison (`==`, `<`, `isa`, `in`, a chain), a negation `!x`,
// `&&` and `||`, a Bool literal, or a call of a Base predicate (`isempty`,
// `haskey`, `startswith`, ...) confirmed to be Base's. Anything else, a field
// or a name included, may hold any value: `sp[:framestyle] == false` is no
// boolean test.

#include "linter/lint_context.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

bool gives_bool(const LintContext& context, const syntax::Expr& expr);

}  // namespace quelm::linter::rules
