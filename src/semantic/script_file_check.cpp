/*
 * Compares a file model with the semantic model in two independent passes that append messages to
 * one shared list, so a single call can report several faults. The first pass walks the events in
 * order against the includes. The second regroups the `using` events by module and compares them
 * with what each module records. Neither pass stops at a mismatch.
 */
#include "semantic/script_file_check.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "semantic/model_dump.hpp"

namespace quelm::semantic {
namespace {

size_t whole_module_usings(const SemanticModel& model) {
  return std::count_if(model.imports.begin(), model.imports.end(),
                       [](const ImportDecl& record) { return !record.is_import && !record.names; });
}

void check_events(const ScriptFile& script, const SemanticModel& model, std::vector<std::string>& failures) {
  size_t usings = whole_module_usings(model);
  // With 2 includes and 1 whole-module `using`, exactly 3 events are expected. The loop below does
  // not itself report includes left over after the last event; they only lower this total.
  if (script.events.size() != script.includes.size() + usings)
    failures.push_back(fmt::format("{} events for {} includes and {} whole-module usings", script.events.size(),
                                   script.includes.size(), usings));
  size_t next_include = 0;
  for (const ScriptEvent& event : script.events) {
    const IncludeEdge* edge = std::get_if<IncludeEdge>(&event);
    if (!edge) continue;
    // The range test comes first, so a surplus include event is reported instead of read past the
    // end. The index advances after a mismatch too: with includes a, b, c and events a, c, event 1
    // is reported because c is compared with b.
    if (next_include >= script.includes.size() || !(*edge == script.includes[next_include]))
      failures.push_back(fmt::format("include event {} is not include {}", next_include, next_include));
    ++next_include;
  }
}

// The uses of each module, as its `using` events give them in order.
std::map<ModulePath, std::vector<UsedModule>> uses_by_module(const ScriptFile& script) {
  std::map<ModulePath, std::vector<UsedModule>> uses;
  for (const ScriptEvent& event : script.events)
    if (const UsingEvent* used = std::get_if<UsingEvent>(&event))
      uses[used->module_path].push_back({used->path, used->dots});
  return uses;
}

void check_modules(const ScriptFile& script, std::vector<std::string>& failures) {
  std::map<ModulePath, std::vector<UsedModule>> uses = uses_by_module(script);
  for (const auto& [path, scope] : script.modules) {
    std::string name = "module " + joined_path(path);
    // `greater_equal` matches a neighbour pair whose left name is not smaller, so one search finds
    // both faults: `b, a` is out of order and `b, b` is a repeat.
    if (std::adjacent_find(scope.names.begin(), scope.names.end(), std::greater_equal<>()) != scope.names.end())
      failures.push_back(name + " has names out of order or repeated");
    auto found = uses.find(path);
    // A module without `using` events is compared with an empty list, so recorded uses that no
    // event backs are reported as well.
    if (scope.uses != (found == uses.end() ? std::vector<UsedModule>() : found->second))
      failures.push_back(name + " has uses that are not its using events");
    if (scope.uses.empty() && scope.names.empty()) failures.push_back(name + " is empty");
  }
  // The loop above visits only recorded modules, so a `using` event in a module without an entry
  // has to be looked for from this side.
  for (const auto& [path, used] : uses)
    if (!script.modules.contains(path)) failures.push_back("module " + joined_path(path) + " of a using is missing");
}

}  // namespace

std::vector<std::string> check_script_file(const ScriptFile& script, const SemanticModel& model) {
  std::vector<std::string> failures;
  check_events(script, model, failures);
  check_modules(script, failures);
  return failures;
}

}  // namespace quelm::semantic
