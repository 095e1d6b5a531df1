/*
 * Answers the default export question by scanning the summary of the package's root module; an
 * unknown package exports nothing.
 */
#include "semantic/library_lookup.hpp"

#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {

bool LibraryLookup::package_exports(std::string_view package, std::string_view key) const {
  const ModuleSummary* root = find_package(package);
  return root != nullptr && module_exports_name(*root, key);
}

}  // namespace quelm::semantic
