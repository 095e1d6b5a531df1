/*
 * Connects a type with the functions of the same name bound in its body, in both directions, from
 * scope parents and text ranges alone. One search goes down from the type to its constructors, the
 * other up from a constructor to its type. The combined list first climbs to the type and then
 * descends, so starting from a constructor also brings in its siblings.
 */
#include "semantic/inner_constructors.hpp"

namespace quelm::semantic {

std::vector<BindingId> inner_constructors(const SemanticModel& model, BindingId type_binding) {
  std::vector<BindingId> found;
  const Binding& type = model.bindings[type_binding];
  if (type.kind != BindingKind::Type) return found;
  for (ScopeId id = 0; id < model.scopes.size(); ++id) {
    const Scope& scope = model.scopes[id];
    // The body of this type: a type body right inside the type's scope that
    // holds its name.
    if (scope.kind != ScopeKind::TypeBody || scope.parent != type.scope) continue;
    // Other types in the same parent scope have bodies too, and the range tells them apart: a name
    // at 7 to 10 lies in a body scope spanning 0 to 40, not in one spanning 50 to 90.
    if (type.start < scope.start || type.end > scope.end) continue;
    for (BindingId binding : scope.bindings) {
      const Binding& inner = model.bindings[binding];
      if (inner.kind == BindingKind::Function && inner.name == type.name) found.push_back(binding);
    }
  }
  return found;
}

std::optional<BindingId> constructed_type(const SemanticModel& model, BindingId binding) {
  const Binding& inner = model.bindings[binding];
  if (inner.kind != BindingKind::Function) return std::nullopt;
  const Scope& body = model.scopes[inner.scope];
  if (body.kind != ScopeKind::TypeBody || !body.parent) return std::nullopt;
  for (BindingId candidate : model.scopes[*body.parent].bindings) {
    const Binding& type = model.bindings[candidate];
    // The same range test as in inner_constructors, seen from the body, so a type of equal name
    // defined elsewhere in the parent scope is not chosen.
    if (type.kind == BindingKind::Type && type.name == inner.name && body.start <= type.start && type.end <= body.end)
      return candidate;
  }
  return std::nullopt;
}

BindingId type_or_binding(const SemanticModel& model, BindingId binding) {
  return constructed_type(model, binding).value_or(binding);
}

// The type or the binding itself comes first. For a binding that is neither a type nor an inner
// constructor, it is the only element.
std::vector<BindingId> binding_with_constructors(const SemanticModel& model, BindingId binding) {
  BindingId chosen = type_or_binding(model, binding);
  std::vector<BindingId> all{chosen};
  std::vector<BindingId> inner = inner_constructors(model, chosen);
  all.insert(all.end(), inner.begin(), inner.end());
  return all;
}

}  // namespace quelm::semantic
