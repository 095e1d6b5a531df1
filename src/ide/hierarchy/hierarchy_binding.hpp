#pragma once
// The binding a hierarchy request starts from in one file's model: the
// first reference holding the offset decides (an unresolved one gives
// none); with no such reference, the first binding holding it. Both ends
// of a range hold the offset.

#include <cstdint>
#include <optional>

#include "semantic/model.hpp"

namespace quelm::ide {

std::optional<semantic::BindingId> hierarchy_binding_at(const semantic::SemanticModel& model, uint32_t offset);

// The binding at the offset when it is of `kind`.
std::optional<semantic::BindingId> hierarchy_binding_of_kind(const semantic::SemanticModel& model, uint32_t offset,
                                                             semantic::BindingKind kind);

}  // namespace quelm::ide
