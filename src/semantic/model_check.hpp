#pragma once
// The invariants every finished semantic model keeps, checked against the
// text it was built from: scope 0 is the Root over the whole text; every
// other scope has a parent with a smaller id and local chains reach a global
// scope; each binding is listed once, in its own scope's list, in creation
// order; references are sorted by (start, end) and imports by start; every
// stored id is in range; no binding or reference is named "_"; and every
// range lies in the text with both ends on character boundaries.
//
// semantic_dump --check, the corpus tests and the fuzz target share it.

#include <string>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"

namespace quelm::semantic {

// One message per broken invariant; empty for a sound model.
std::vector<std::string> check_model(const SemanticModel& model, std::string_view text);

}  // namespace quelm::semantic
