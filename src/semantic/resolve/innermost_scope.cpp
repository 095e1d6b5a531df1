// Finding the scope of a position.

#include "semantic/resolution.hpp"

namespace quelm::semantic {

ScopeId innermost_scope(const SemanticModel& model, uint32_t offset) {
  ScopeId best = 0;
  uint32_t best_length = model.scopes[0].end - model.scopes[0].start;
  for (ScopeId id = 0; id < model.scopes.size(); ++id) {
    const Scope& scope = model.scopes[id];
    if (offset < scope.start || offset > scope.end) continue;
    uint32_t length = scope.end - scope.start;
    // Equal lengths go to the later scope: it was pushed inside the earlier.
    if (length <= best_length) {
      best = id;
      best_length = length;
    }
  }
  return best;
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
