/*
 * Maps an offset to a binding id with two linear scans of one file's semantic model, references
 * before bindings, and can narrow the answer to a single binding kind.
 */
#include "ide/hierarchy/hierarchy_binding.hpp"

#include "common/invariant.hpp"

namespace quelm::ide {

std::optional<semantic::BindingId> hierarchy_binding_at(const semantic::SemanticModel& model, uint32_t offset) {
  // References are ordered by start.
  for (const semantic::Reference& reference : model.references) {
    // Later references start even further right, so none of them can hold the offset.
    if (reference.start > offset) break;
    if (reference.start <= offset && offset <= reference.end) return reference.binding;
  }
  for (semantic::BindingId id = 0; id < model.bindings.size(); ++id) {
    const semantic::Binding& binding = model.bindings[id];
    if (binding.start <= offset && offset <= binding.end) return id;
  }
  return std::nullopt;
}

std::optional<semantic::BindingId> hierarchy_binding_of_kind(const semantic::SemanticModel& model, uint32_t offset,
                                                             semantic::BindingKind kind) {
  std::optional<semantic::BindingId> id = hierarchy_binding_at(model, offset);
  if (!id) return std::nullopt;
  // The id may come from a reference, so it is checked before it indexes the bindings; an id past
  // the end throws instead of giving none.
  if (*id >= model.bindings.size()) throw InvariantError("a reference names a binding the model lacks");
  if (model.bindings[*id].kind != kind) return std::nullopt;
  return id;
}

}  // namespace quelm::ide
