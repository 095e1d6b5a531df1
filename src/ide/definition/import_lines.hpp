#pragma once
// Where a name under the cursor enters its module when another module
// declares it: the file's own import item (`using ..P: foo`), or, for a
// file that a module includes, that module's import statement in the file
// that holds it. Definition lists it after the declaration itself.

#include <cstdint>
#include <vector>

#include "ide/definition/definition.hpp"

namespace quelm::ide {

// Empty when the name under the cursor is no import of another module's
// declaration.
std::vector<protocol::LspLocation> import_line_locations(const DefinitionScope& scope, uint32_t offset);

}  // namespace quelm::ide
