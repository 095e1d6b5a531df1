#pragma once
// The invariants of a file model, checked against the model it was built
// from: one event per include and per whole-module `using`, the include
// events being the includes in order; each module's names sorted without
// repeats; each module's uses being its `using` events in order.
//
// semantic_dump --check and the corpus tests share it.

#include <string>
#include <vector>

#include "semantic/model.hpp"
#include "semantic/script_file.hpp"

namespace quelm::semantic {

// One message per broken invariant; empty for a sound file model.
std::vector<std::string> check_script_file(const ScriptFile& script, const SemanticModel& model);

}  // namespace quelm::semantic
