#pragma once
// The operand texts the readability rewrites splice into new operators. Each
// takes an operand's full source text and wraps it in parentheses unless the
// operand binds at least as tightly as the operator it goes beside:
//
//   !x.valid        but  !(a + b)          (after `!`)
//   -x isa Number   but  (a + b) isa Number (around `isa`)
//   a + 1 && b      but  (a || c) && b     (beside `&&`)

#include <string>
#include <string_view>

#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

// The source text of a node, cut from the file's text.
std::string_view source_text(std::string_view file_text, const syntax::SyntaxNode& node);

// "!{0}" for an operand written bare after `!`, "!({0})" otherwise.
std::string negated_operand_text(const syntax::Expr& operand, std::string_view text);

// Whether the operand can stand beside an infix `isa` without parentheses:
// atoms, calls, indexing, prefix operators and field access do; `a + b`,
// `x'` or a ternary do not.
bool stands_bare_beside_isa(const syntax::Expr& operand);

// The operand as it stands on either side of an infix `isa`.
std::string isa_operand_text(const syntax::Expr& operand, std::string_view text);

// The operand as it stands on either side of `&&`.
std::string and_operand_text(const syntax::Expr& operand, std::string_view text);

}  // namespace quelm::linter::rules
