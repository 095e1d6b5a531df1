#pragma once
// What a module's summary says of each name, found by one hash instead of
// a walk through its lists: whether it exports, declares, binds or imports
// the name. A library lookup keeps one table over every module of its
// packages and fills a module's entry the first time it is asked, so the
// summaries are read once however many files and requests ask. Texts point
// into the summaries, which must outlive the table.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>

#include "semantic/module_summary.hpp"

namespace quelm::semantic {

// What the module's own lists hold under one name; a macro is "@m".
enum NameFact : uint8_t {
  NAME_EXPORTED = 1 << 0,        // `export` lists it (`public` alone does not)
  NAME_OWN_FUNCTION = 1 << 1,    // a function of its own, as module_owns_function counts them
  NAME_FUNCTION = 1 << 2,        // a function record of that name, qualified or not
  NAME_TYPE_OR_GLOBAL = 1 << 3,  // a type or a constant
  NAME_SUBMODULE = 1 << 4,
  NAME_MACRO = 1 << 5,
  NAME_IMPORTED = 1 << 6,  // `import` or `using` binds it
};

class ModuleNameFacts {
 public:
  explicit ModuleNameFacts(const ModuleSummary& module);
  uint8_t of(std::string_view name) const {
    auto found = facts_.find(name);
    return found == facts_.end() ? 0 : found->second;
  }

 private:
  std::unordered_map<std::string_view, uint8_t> facts_;
};

// The facts of every module of a set of package trees, each built on first
// use; any number of threads may ask at once.
class ModuleFactsTable {
 public:
  ModuleFactsTable() = default;
  // Every module of the trees, their sub-modules included.
  explicit ModuleFactsTable(std::span<const ModuleSummary* const> roots);
  ModuleFactsTable(const ModuleFactsTable&) = delete;
  ModuleFactsTable& operator=(const ModuleFactsTable&) = delete;

  // Null for a module outside the trees.
  const ModuleNameFacts* facts(const ModuleSummary& module) const;

 private:
  struct Slot {
    std::once_flag built;
    std::unique_ptr<const ModuleNameFacts> facts;
  };
  std::unordered_map<const ModuleSummary*, uint32_t> slot_of_;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace quelm::semantic
