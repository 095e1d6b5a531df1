#pragma once
// Where an export that resolution names by a `using` path's last segment is
// declared: `using Lib.Sub` makes the exports of Lib's sub-module Sub
// resolve as exports of "Sub", which names no package of the library.

#include <string_view>
#include <vector>

#include "semantic/library_lookup.hpp"
#include "semantic/model.hpp"
#include "semantic/module_summary.hpp"

namespace quelm::ide {

// The modules that the file's whole-module `using` paths ending in
// `module` reach through the library, in import order.
std::vector<const semantic::ModuleSummary*> using_modules_named(const semantic::SemanticModel& model,
                                                                const semantic::LibraryLookup& library,
                                                                std::string_view module);

}  // namespace quelm::ide
