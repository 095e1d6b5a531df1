/*
 * Computes where a scope lies among modules by climbing its parent links, then joins that path to
 * the one the file is included at.
 */
#include "semantic/module_path.hpp"

#include <algorithm>

namespace quelm::semantic {

ModulePath scope_module_path(const SemanticModel& model, ScopeId scope) {
  ModulePath path;
  std::optional<ScopeId> current = scope;
  while (current) {
    const Scope& entry = model.scopes[*current];
    if (entry.kind == ScopeKind::Module && entry.name) path.push_back(*entry.name);
    current = entry.parent;
  }
  // The climb collected the names innermost first.
  std::reverse(path.begin(), path.end());
  return path;
}

ModulePath module_path_with_scope(const SemanticModel& model, std::span<const Name> base, ScopeId scope) {
  ModulePath own = scope_module_path(model, scope);
  ModulePath path;
  path.reserve(base.size() + own.size());
  path.insert(path.end(), base.begin(), base.end());
  path.insert(path.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  return path;
}

ModulePath package_module_path(const SemanticModel& model, std::span<const Name> base, ScopeId scope,
                               std::string_view package) {
  ModulePath path = module_path_with_scope(model, base, scope);
  // Only one leading name goes, and only with an empty base: in package P, [P, Q] becomes [Q] and
  // [P, P] becomes [P].
  if (base.empty() && !path.empty() && path.front() == package) path.erase(path.begin());
  return path;
}

}  // namespace quelm::semantic
