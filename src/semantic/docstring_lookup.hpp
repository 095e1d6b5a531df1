#pragma once
// Docstrings of a model looked up by what they document.

#include <optional>
#include <span>
#include <string>

#include "semantic/model.hpp"

namespace quelm::semantic {

// The text of the first docstring, in table order, that documents `binding`
// and has plain text, trimmed of leading and trailing white space (Unicode's
// White_Space); absent when there is none. A docstring without plain text
// (`"$x"`) is passed over, so a later one of the same binding answers.
std::optional<std::string> binding_docstring(std::span<const DocstringEntry> docstrings, BindingId binding);

}  // namespace quelm::semantic
