#pragma once
// The name before the first "." of a dotted name (`x` of `x.f`, `x.f.g`,
// `x.f(...)`): the model records the whole name as a qualified read and the
// receiver as an ordinary reference. Features that answer for the dotted
// name as a module path ask here whether the cursor is on a receiver that
// is a plain value, whose uses they then answer like any other reference.

#include <cstdint>

#include "semantic/model.hpp"

namespace quelm::ide {

// The reference of the read's first name when it holds the offset (both
// ends count); null when the cursor is elsewhere in the dotted name.
const semantic::Reference* receiver_reference_at(const semantic::SemanticModel& model,
                                                 const semantic::QualifiedRead& read, uint32_t offset);

// Whether the receiver is bound in the file to something that is no module
// (a local, a parameter, a global, a type...): its dotted name is a field
// access, never a module path. An unbound receiver or one bound to a module
// or an import may name a module.
bool receiver_is_value(const semantic::SemanticModel& model, const semantic::Reference& receiver);

}  // namespace quelm::ide
