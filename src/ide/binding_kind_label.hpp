#pragma once
// The word a binding's kind shows as, in hover ("*loop variable*") and as a
// completion item's detail.

#include <string_view>

#include "semantic/model.hpp"

namespace quelm::ide {

std::string_view binding_kind_label(semantic::BindingKind kind);

}  // namespace quelm::ide
