#pragma once
// The s-expression projection: a tree and the errors of its parse rendered
// in the s-expression form of the reference Julia parser, e.g.
//
//   f(x) = x + 1   (toplevel (function-= (call f x) (call-i x + 1)))
//
// It never fails: what it cannot render becomes a marker in the text.

#include <span>
#include <string>

#include "syntax/parse.hpp"

namespace quelm::sexpr {

std::string to_sexpr(const syntax::SyntaxNode& root, std::span<const syntax::ParseError> errors);

}  // namespace quelm::sexpr
