/*
 * Resolves the file's `using` paths to module summaries by finding the package, then walking down
 * its sub-modules.
 */
#include "ide/using_modules.hpp"

#include "semantic/summary_lookups.hpp"

namespace quelm::ide {

std::vector<const semantic::ModuleSummary*> using_modules_named(const semantic::SemanticModel& model,
                                                                const semantic::LibraryLookup& library,
                                                                std::string_view module) {
  std::vector<const semantic::ModuleSummary*> modules;
  for (const semantic::ImportDecl& decl : model.imports) {
    // `using Lib.Sub` qualifies; `import Lib.Sub` and `using Lib.Sub: f` do not.
    bool whole_module = !decl.is_import && !decl.names;
    // The empty check must precede `back()`.
    if (!whole_module || decl.module_path.empty() || decl.module_path.back().view() != module) continue;
    const semantic::ModuleSummary* root = library.find_package(decl.module_path.front().view());
    if (!root) continue;
    std::vector<std::string> below;
    // Starts at 1 because `root` already covers the first segment: `Lib.Sub` leaves `Sub`.
    for (size_t i = 1; i < decl.module_path.size(); ++i) below.emplace_back(decl.module_path[i].view());
    if (const semantic::ModuleSummary* reached = semantic::find_module_summary(*root, below))
      modules.push_back(reached);
  }
  return modules;
}

}  // namespace quelm::ide
