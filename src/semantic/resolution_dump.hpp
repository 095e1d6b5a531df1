#pragma once
// One line of text per resolution, for tools and tests:
//   Binding ID | ModuleGlobal NAME in SEG.SEG|- | ModuleImportedName NAME |
//   UsingExport MODULE NAME | BuiltinExport MODULE NAME | HostModuleGlobal NAME |
//   Undetermined | Unresolved

#include <string>

#include "semantic/resolution.hpp"

namespace quelm::semantic {

std::string resolution_text(const Resolution& resolution);

// Every reference of the model in table order, one line each:
// `NAME START -> RESOLUTION`, a macro's name with its "@".
std::string dump_reference_resolutions(const ResolveContext& context);

}  // namespace quelm::semantic
