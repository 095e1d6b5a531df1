#pragma once
// Brings a projection tree to the form in which the formatter's rewrites no
// longer show:
//
//   1E5, 1.0e5, 100000.0   one atom "float64:100000" (1f0 and 1.0f0: "float32:1");
//   (where T (braces S))   (where T S): braces around one type parameter, unless
//                          they hold a (bracescat ...);
//   (toplevel (toplevel-; a b) c)   (toplevel a b c), at the top only: `a; b`
//                          written on two lines.
//
// The elements of (var ...) and (char ...) lists stay exactly as read: their
// atoms are source text, not numbers.

#include <optional>

#include "formatter/verify/sexpr_tree.hpp"

namespace quelm::format {

// The canonical tree; none when a float atom overflows (the program cannot be
// compared). `at_top`: the tree is a whole file's projection.
std::optional<SExpr> canonicalize_sexpr(SExpr tree, bool at_top);

}  // namespace quelm::format
