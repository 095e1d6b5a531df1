#pragma once
// Name lookups over a model's scopes and bindings, as the builder makes them
// and as readers of a finished model repeat them. A lookup walks outward
// through every enclosing local scope and stops after the first global scope:
// names of an enclosing module are not visible across a module boundary.
// Each scope's list is scanned from its newest binding, so a later
// declaration shadows an earlier one.

#include <optional>
#include <string_view>

#include "semantic/model.hpp"

namespace quelm::semantic {

// The newest binding of exactly this name in this one scope, of any kind.
std::optional<BindingId> lookup_in_scope(const SemanticModel& model, ScopeId scope, std::string_view name);

// The newest binding of this name visible from `scope`. With `macro_only`, a
// Macro binding of the name or an Import binding of "@" + name (`using A: @m`)
// matches, and other kinds are passed over.
std::optional<BindingId> lookup_visible(const SemanticModel& model, std::string_view name, ScopeId scope,
                                        bool macro_only);

// The newest Import binding of exactly this name visible from `scope`.
std::optional<BindingId> lookup_import(const SemanticModel& model, std::string_view name, ScopeId scope);

// The first global scope on the chain from `scope` (itself when global). A
// chain without one is a broken invariant.
ScopeId enclosing_global_scope(const SemanticModel& model, ScopeId scope);

// The global scope a relative `using`/`import` path starts from: one dot is
// the module the statement stands in, each further dot its parent. None when
// the path climbs above the file's top level.
std::optional<ScopeId> relative_import_module(const SemanticModel& model, const ImportDecl& decl);

}  // namespace quelm::semantic
