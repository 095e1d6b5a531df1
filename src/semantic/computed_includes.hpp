#pragma once
// The `include` calls of a file whose path is computed, so that no static
// reading can tell which file they bring in:
//
//   for f in ["normal.jl", "gamma.jl"]
//       include(joinpath("univariate", f))       # plain: one argument
//   end
//   Base.include(@__MODULE__, file)              # not plain
//
// A plain call runs its file in the module where it stands; any other form
// may name another module. Pure over the syntax tree.

#include <string_view>
#include <vector>

#include "semantic/module_path.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

struct ComputedInclude {
  ModulePath module_path;  // the enclosing modules, outermost first
  bool plain = false;      // `include(x)` with one positional argument
};

// Whether the text may hold one: some "include" followed, after blanks, by
// "(" and then by anything but a string's quote, or by a string with a "$"
// on its line. A scan of bytes that lets files without one skip the walk.
bool may_hold_computed_include(std::string_view text);

// In preorder; calls with a literal path (include calls proper) are left out.
std::vector<ComputedInclude> collect_computed_includes(const syntax::SyntaxNode& root);

}  // namespace quelm::semantic
