/*
 * Finds bindings by name and global scopes by climbing parents, all by reading the finished
 * tables. Two templates do the name searches: one scans a single scope from its newest binding,
 * the other repeats that scan outward, and each public lookup supplies just the test a binding
 * must pass. Relative import paths use the climb to global scopes once per level instead.
 */
#include "semantic/lookup.hpp"

#include <vector>

#include "common/invariant.hpp"

namespace quelm::semantic {
namespace {

// The newest binding of `scope` that `matches` takes.
template <class Match>
std::optional<BindingId> newest_in_scope(const SemanticModel& model, ScopeId scope, Match matches) {
  const std::vector<BindingId>& ids = model.scopes[scope].bindings;
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    if (matches(model.bindings[*id])) return *id;
  }
  return std::nullopt;
}

// The newest match on the chain from `scope`, which ends after its first global scope.
template <class Match>
std::optional<BindingId> newest_on_chain(const SemanticModel& model, ScopeId scope, Match matches) {
  std::optional<ScopeId> current = scope;
  while (current) {
    if (std::optional<BindingId> found = newest_in_scope(model, *current, matches)) return found;
    const Scope& entry = model.scopes[*current];
    // Tested after the scan, so the global scope's own bindings are still searched before the walk
    // stops.
    if (is_global_scope(entry.kind)) break;
    current = entry.parent;
  }
  return std::nullopt;
}

bool is_macro_named(const Binding& binding, std::string_view name) {
  if (binding.kind == BindingKind::Macro) return binding.name == name;
  if (binding.kind != BindingKind::Import) return false;
  std::string_view text = binding.name.view();
  // For `m`, the import `@m` has size 2 = 1 + 1, begins with `@` and leaves `m`. The size test
  // comes first, so front() is not reached on empty text.
  return text.size() == name.size() + 1 && text.front() == '@' && text.substr(1) == name;
}

}  // namespace

std::optional<BindingId> lookup_in_scope(const SemanticModel& model, ScopeId scope, std::string_view name) {
  return newest_in_scope(model, scope, [name](const Binding& binding) { return binding.name == name; });
}

std::optional<BindingId> lookup_visible(const SemanticModel& model, std::string_view name, ScopeId scope,
                                        bool macro_only) {
  if (macro_only) {
    return newest_on_chain(model, scope, [name](const Binding& binding) { return is_macro_named(binding, name); });
  }
  return newest_on_chain(model, scope, [name](const Binding& binding) { return binding.name == name; });
}

std::optional<BindingId> lookup_import(const SemanticModel& model, std::string_view name, ScopeId scope) {
  return newest_on_chain(model, scope, [name](const Binding& binding) {
    return binding.kind == BindingKind::Import && binding.name == name;
  });
}

ScopeId enclosing_global_scope(const SemanticModel& model, ScopeId scope) {
  std::optional<ScopeId> current = scope;
  while (current) {
    const Scope& entry = model.scopes[*current];
    if (is_global_scope(entry.kind)) return *current;
    current = entry.parent;
  }
  invariant_failed("local scope chains end at a global scope");
}

std::optional<ScopeId> relative_import_module(const SemanticModel& model, const ImportDecl& decl) {
  ScopeId module = enclosing_global_scope(model, decl.scope);
  // Counting from 1 makes zero dots and one dot both stay in the statement's own module, while
  // three dots climb twice.
  for (uint32_t level = 1; level < decl.relative_dots; ++level) {
    std::optional<ScopeId> outer = model.scopes[module].parent;
    if (!outer) return std::nullopt;
    module = enclosing_global_scope(model, *outer);
  }
  return module;
}

}  // namespace quelm::semantic
