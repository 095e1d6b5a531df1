#pragma once
// The walk that bindings and file imports are seen through: a scope, then
// the local scopes around it, up to and including the first global one. A
// name bound at a file's top level is therefore not seen inside a `module`
// block of that file.

#include <string>
#include <vector>

#include "semantic/model.hpp"
#include "semantic/module_path.hpp"

namespace quelm::semantic {

// Calls `visit(id)` for the bindings seen from `scope`, newest first, until
// it returns true.
template <class Visit>
void walk_visible_bindings(const SemanticModel& model, ScopeId scope, Visit&& visit) {
  for (;;) {
    const Scope& current = model.scopes[scope];
    for (auto id = current.bindings.rbegin(); id != current.bindings.rend(); ++id) {
      if (visit(*id)) return;
    }
    if (is_global_scope(current.kind) || !current.parent) return;
    scope = *current.parent;
  }
}

inline std::vector<std::string> path_texts(const ModulePath& path) {
  std::vector<std::string> texts;
  texts.reserve(path.size());
  for (const Name& segment : path) texts.emplace_back(segment.view());
  return texts;
}

}  // namespace quelm::semantic
