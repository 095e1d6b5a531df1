/*
 * Folds a module summary's lists into one bit set per name and keeps such sets for whole module
 * trees. The table's constructor only numbers the modules; a set is built on the first request for
 * it. The map and the slot array stay unchanged after construction, so threads read them without a
 * lock, and the flag in the slot guards the build.
 */
#include "semantic/module_name_facts.hpp"

#include <vector>

namespace quelm::semantic {

namespace {

bool owns(const ModuleSummary& module, const FunctionSummary& function) {
  // `f(x) = ...` and, inside module M, `M.f(x) = ...` are M's own.
  return !function.qualifier || (function.qualifier->size() == 1 && function.qualifier->front() == module.name);
}

}  // namespace

ModuleNameFacts::ModuleNameFacts(const ModuleSummary& module) {
  facts_.reserve(module.names.size() + module.functions.size() + module.types.size() + module.globals.size() +
                 module.imported_names.size());
  for (const NameEntry& entry : module.names)
    if (!entry.public_only) facts_[entry.name] |= NAME_EXPORTED;
  // Records of one name add up: in M, `f` beside `Base.f` keeps the own-function bit, which
  // `Base.f` alone would not set.
  for (const FunctionSummary& function : module.functions)
    facts_[function.name] |= NAME_FUNCTION | (owns(module, function) ? NAME_OWN_FUNCTION : 0);
  for (const TypeSummary& type : module.types) facts_[type.name] |= NAME_TYPE_OR_GLOBAL;
  for (const GlobalSummary& global : module.globals) facts_[global.name] |= NAME_TYPE_OR_GLOBAL;
  for (const ModuleSummary& submodule : module.submodules) facts_[submodule.name] |= NAME_SUBMODULE;
  for (const MacroSummary& macro : module.macros) facts_[macro.name] |= NAME_MACRO;
  for (const std::string& name : module.imported_names) facts_[name] |= NAME_IMPORTED;
}

ModuleFactsTable::ModuleFactsTable(std::span<const ModuleSummary* const> roots) {
  std::vector<const ModuleSummary*> pending(roots.begin(), roots.end());
  while (!pending.empty()) {
    const ModuleSummary* module = pending.back();
    pending.pop_back();
    // A module already numbered, such as a root given twice, is skipped with its sub-modules,
    // which were queued the first time.
    if (!slot_of_.emplace(module, static_cast<uint32_t>(slot_of_.size())).second) continue;
    for (const ModuleSummary& submodule : module->submodules) pending.push_back(&submodule);
  }
  // A once_flag cannot be moved, so the slots are allocated in one go when the count is final.
  slots_ = std::make_unique<Slot[]>(slot_of_.size());
}

const ModuleNameFacts* ModuleFactsTable::facts(const ModuleSummary& module) const {
  auto found = slot_of_.find(&module);
  if (found == slot_of_.end()) return nullptr;
  Slot& slot = slots_[found->second];
  std::call_once(slot.built, [&] { slot.facts = std::make_unique<const ModuleNameFacts>(module); });
  return slot.facts.get();
}

}  // namespace quelm::semantic
