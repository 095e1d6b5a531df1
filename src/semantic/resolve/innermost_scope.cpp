// Finding the scope of a position.

#include "semantic/resolution.hpp"

namespace quelm::semantic {

ScopeId innermost_scope(const SemanticModel& model, uint32_t offset) {
  // Models built by hand in tests carry no index.
  if (model.scope_index.scope_count() == model.scopes.size()) return model.scope_index.innermost(offset);
  return innermost_scope_by_scan(model.scopes, offset);
}

bool import_visible_from(const SemanticModel& model, ScopeId declared, ScopeId from) {
  for (;;) {
    if (declared == from) return true;
    const Scope& current = model.scopes[from];
    if (is_global_scope(current.kind) || !current.parent) return false;
    from = *current.parent;
  }
}

}  // namespace quelm::semantic
