#pragma once
// The reads of a script's module alias in the other files of its programs:
//
//   test/runtests.jl   const HT = WebPkg; include("headers.jl")
//   test/headers.jl    HT.decode(x)         reads runtests.jl's HT
//
// Each program that includes the defining file at a module includes the
// other files there too; a name such a file reads without binding it is
// the module's, so the alias.

#include <filesystem>
#include <vector>

#include "db/database.hpp"
#include "ide/references.hpp"
#include "semantic/model.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// Empty when the binding is no module alias of a script file's module.
std::vector<WorkspaceLocation> script_alias_uses(const db::DbSnapshot& snapshot, const std::filesystem::path& path,
                                                 const semantic::SemanticModel& model, semantic::BindingId binding,
                                                 text::PositionEncoding encoding);

}  // namespace quelm::ide
