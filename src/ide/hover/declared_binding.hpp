#pragma once
// The hover of a function or type that the file defines, rendered as every
// other place renders it: from the summary of the workspace package's
// module, with every method the workspace defines, else from the summary of
// the file itself (a file of no package, a definition not yet indexed).
//
//   struct Censored{      ->  struct Censored{D <: Distribution, T <: Real} <: Distribution
//       D<:Distribution,      with its docstring and constructors
//       T<:Real,
//   } <: Distribution

#include <optional>
#include <string>

#include "ide/hover/hover.hpp"

namespace quelm::ide {

// None for a binding that is no module-level function or type, or that no
// summary declares.
std::optional<std::string> declared_binding_markdown(const HoverSource& source, semantic::BindingId binding);

}  // namespace quelm::ide
