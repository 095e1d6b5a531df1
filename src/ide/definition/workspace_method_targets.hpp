#pragma once
// The definitions of a workspace package's function: every method the
// workspace defines for it (its module's files, the modules that add to it
// under its full name), each under the root of the package whose summary
// recorded it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "ide/definition/definition_targets.hpp"
#include "ide/workspace_methods.hpp"

namespace quelm::ide {

// Empty when the module is not there, declares a type of the name (a type
// is defined where it is written, not by its constructors) or the function
// has no method.
std::vector<DefinitionTarget> workspace_method_targets(const db::DbSnapshot& snapshot,
                                                       std::span<const PackageTree> packages, std::string_view package,
                                                       std::span<const std::string> module_path, std::string_view name);

}  // namespace quelm::ide
