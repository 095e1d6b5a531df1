#pragma once
// Module paths: the names of the `module` definitions that enclose a
// position, outermost first; the empty path is the file's top level (or, for
// a file a package or script includes, the module that includes it).

#include <span>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"
#include "semantic/name.hpp"

namespace quelm::semantic {

using ModulePath = std::vector<Name>;

// The names of the named Module scopes on the chain from `scope` up to the
// root, outermost first. Other scopes on the chain add nothing, and so does a
// module whose name is not a plain name (`module $M`): in
// `module A; module $M; f() = 1; end; end` the path of `f`'s body is [A].
ModulePath scope_module_path(const SemanticModel& model, ScopeId scope);

// `base` followed by the module path of `scope`: where a position of a file
// lies when the file itself is included at `base`.
ModulePath module_path_with_scope(const SemanticModel& model, std::span<const Name> base, ScopeId scope);

// The same below the root module of the package `package`. A file included
// at the package's top (an empty base) that opens a top-level module named as
// the package, as its entry file does, fills the root module itself, which
// is no part of the path: in P's entry file `module P; f() = 1; end` puts `f`
// at [], as an included file's `g() = 1` is.
ModulePath package_module_path(const SemanticModel& model, std::span<const Name> base, ScopeId scope,
                               std::string_view package);

}  // namespace quelm::semantic
