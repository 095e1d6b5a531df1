#pragma once
// Whether a module-level statement defines names by `eval` that no summary
// can list: `for s in syms; @eval export $s; end`, `@eval const $k = $v`,
// `@eval $f(x) = x`, or `eval(ex)` of an expression built at run time. An
// `@eval` that only adds methods to another module's functions
// (`@eval Base.$op(a::T, b::T) = ...`) defines no name of its own.

#include "syntax/syntax_tree.hpp"

namespace quelm::semantic::summary {

// Looks through the statement's code that runs when the module loads: not
// into method bodies, quotes or nested modules.
bool evaluates_names(const syntax::SyntaxNode& statement);

}  // namespace quelm::semantic::summary
