#pragma once
// The hover text of a binding the current file declares.

#include <string>
#include <string_view>

#include "semantic/model.hpp"

namespace quelm::ide {

// The binding's declaration (the trimmed source line for functions, macros
// and types, else its name) in a code block, its kind in italics, then its
// first non-empty docstring. An index outside the bindings is a broken
// invariant.
std::string binding_hover_markdown(const semantic::SemanticModel& model, semantic::BindingId binding,
                                   std::string_view text);

}  // namespace quelm::ide
