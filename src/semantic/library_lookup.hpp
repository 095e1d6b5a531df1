#pragma once
// What the semantic layer asks of the libraries a file can load: the summary
// of a package, Base or Core by its module name. The environment's library
// index answers it; tests answer it from summaries built by hand.

#include <span>
#include <string_view>

#include "semantic/module_summary.hpp"

namespace quelm::semantic {

class ModuleNameFacts;
class OriginMemo;

class LibraryLookup {
 public:
  virtual ~LibraryLookup() = default;
  // The root module of the package named `name`, or null when it is not known.
  virtual const ModuleSummary* find_package(std::string_view name) const = 0;
  // Whether the root module of the package named `package` exports `key`
  // (a `public` name is not exported). Name resolution asks this of Base and
  // Core for nearly every name a file uses: lookups keep an index for them;
  // the default scans the summary.
  virtual bool package_exports(std::string_view package, std::string_view key) const;
  // The modules of the package's extensions (`ext/`), which add methods to
  // its functions; none when not known.
  virtual std::span<const ModuleSummary> package_extensions(std::string_view) const { return {}; }
  // The hashed name facts of a module of the lookup's packages; null for
  // any other module, whose lists are then searched.
  virtual const ModuleNameFacts* module_facts(const ModuleSummary&) const { return nullptr; }
  // The origins already followed over exactly this lookup's packages; null
  // when the lookup keeps none.
  virtual OriginMemo* origin_memo() const { return nullptr; }
};

}  // namespace quelm::semantic
