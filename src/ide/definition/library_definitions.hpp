#pragma once
// Definitions known through the library index: the places a module summary
// records for a name, the workspace's own methods added to a function of
// another module, and the definitions of a name a whole-module `using`
// brings in. Targets point into files on disk; resolve_target_locations
// turns them into locations.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "ide/definition/definition_targets.hpp"
#include "semantic/model.hpp"
#include "semantic/module_summary.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::ide {

// The source records of the name in the module: a macro ("@m") by its
// first macro; else the first type of that name (not its constructors);
// else every method of the first function of that name without an owner
// module, or failing that of the first with one; else the first global.
std::vector<semantic::SourceLocation> module_symbol_sources(const semantic::ModuleSummary& summary,
                                                            std::string_view name);

// The name's records in the summary, below the package's root directory;
// none without a root directory.
std::vector<DefinitionTarget> library_symbol_locations(const db::DbSnapshot& snapshot, std::string_view package,
                                                       const semantic::ModuleSummary& summary, std::string_view name);

// The methods that the workspace package adds to `module_path.name`
// (`Base.show`), in the order of its module tree.
std::vector<DefinitionTarget> workspace_extension_targets(const db::DbSnapshot& snapshot,
                                                          const semantic::PackageSummary* package,
                                                          std::span<const std::string> module_path,
                                                          std::string_view name);

// Where `name` of Base or Core, as a built-in export, is defined: the
// methods the workspace package adds to it (`Base.print(io::IO, x::Kind)`),
// then the library's own definitions.
std::vector<DefinitionTarget> builtin_export_locations(const db::DbSnapshot& snapshot,
                                                       const semantic::PackageSummary* package,
                                                       const std::string& module, std::string_view name);

// Where the export `name` of module `module` is defined: the package of
// that name, else the first whole-module `using` of the file whose path
// ends in it and leads to a module that defines the name.
std::vector<DefinitionTarget> library_definition(const std::vector<semantic::ImportDecl>& imports,
                                                 const db::DbSnapshot& snapshot, std::string_view module,
                                                 std::string_view name);

}  // namespace quelm::ide
