#pragma once
// The constructors a type defines inside its own body, which the model
// binds as functions of the body's scope, not as uses of the type:
//
//   struct Censored{T}
//       x::T
//       Censored(x::T) where {T} = new{T}(x)   <- binds `Censored` in the body
//   end
//
// Renaming or finding the type must reach them.

#include <optional>
#include <vector>

#include "semantic/model.hpp"

namespace quelm::semantic {

// The function bindings named as the type in the body of the type that
// `type_binding` declares; empty for any other binding.
std::vector<BindingId> inner_constructors(const SemanticModel& model, BindingId type_binding);

// The type whose body defines the binding as an inner constructor; none for
// any other binding.
std::optional<BindingId> constructed_type(const SemanticModel& model, BindingId binding);

// The binding a rename or a search of `binding` stands for: the type for
// one of its inner constructors, else the binding itself.
BindingId type_or_binding(const SemanticModel& model, BindingId binding);

// `type_or_binding`, then the inner constructors of a type: every binding
// whose occurrences a rename or a search of `binding` takes.
std::vector<BindingId> binding_with_constructors(const SemanticModel& model, BindingId binding);

}  // namespace quelm::semantic
