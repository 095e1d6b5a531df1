/*
 * Turns names into places in source files by way of module summaries. module_symbol_sources picks
 * the records of a name within one summary, and library_symbol_locations puts them below the
 * package's root directory. The other lookups build on these: one collects the workspace's added
 * methods, one lists those ahead of a built-in's own definitions, and one tries the package named
 * like the module before following the file's `using` declarations. An empty list means not found,
 * and library_definition relies on that to move on to its next candidate.
 */
#include "ide/definition/library_definitions.hpp"

#include <algorithm>

#include "db/library_lookups.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

using semantic::ModuleSummary;
using semantic::SourceLocation;

// One location for each signature, in the order of the summary; a function without signatures
// gives an empty list.
std::vector<SourceLocation> method_sources(const semantic::FunctionSummary& function) {
  std::vector<SourceLocation> sources;
  sources.reserve(function.signatures.size());
  for (const semantic::MethodSignature& method : function.signatures) sources.push_back(method.location);
  return sources;
}

// The result points into the records, so it is valid only while they live and stay unchanged. The
// call to front() in the return type is not evaluated, so an empty container is fine and gives
// null.
template <class Records>
auto first_named(const Records& records, std::string_view name) -> decltype(&records.front()) {
  auto found = std::find_if(records.begin(), records.end(), [&](const auto& record) { return record.name == name; });
  return found == records.end() ? nullptr : &*found;
}

DefinitionTarget target_below(const std::filesystem::path& root, const SourceLocation& source) {
  return DefinitionTarget{root / source.path, source.start, source.end};
}

// Follows the segments one submodule at a time. No segments give the root itself, and one unknown
// segment gives null instead of the deepest module reached.
const ModuleSummary* descend(const ModuleSummary& root, std::span<const semantic::Name> segments) {
  const ModuleSummary* module = &root;
  for (const semantic::Name& segment : segments) {
    const ModuleSummary* next = first_named(module->submodules, segment.view());
    if (!next) return nullptr;
    module = next;
  }
  return module;
}

}  // namespace

std::vector<SourceLocation> module_symbol_sources(const ModuleSummary& summary, std::string_view name) {
  if (name.starts_with('@')) {
    const semantic::MacroSummary* macro = first_named(summary.macros, name);
    if (!macro) return {};
    return {macro->location};
  }
  // A type is defined where it is written, before any constructor.
  if (const semantic::TypeSummary* type = first_named(summary.types, name)) return {type->location};
  const semantic::FunctionSummary* any_owner = nullptr;
  for (const semantic::FunctionSummary& function : summary.functions) {
    if (function.name != name) continue;
    // A function without a qualifier wins even when a qualified one stands earlier: with a
    // qualified `show` listed first and a plain `show` second, the plain one's methods are
    // returned. The qualified one is only remembered, as the fallback after the loop.
    if (!function.qualifier) return method_sources(function);
    if (!any_owner) any_owner = &function;
  }
  if (any_owner) return method_sources(*any_owner);
  if (const semantic::GlobalSummary* global = first_named(summary.globals, name)) return {global->location};
  return {};
}

std::vector<DefinitionTarget> library_symbol_locations(const db::DbSnapshot& snapshot, std::string_view package,
                                                       const ModuleSummary& summary, std::string_view name) {
  std::vector<SourceLocation> sources = module_symbol_sources(summary, name);
  // Names without records leave before the root is looked up.
  if (sources.empty()) return {};
  std::optional<std::filesystem::path> root = db::library_package_root(snapshot, package);
  if (!root) return {};
  std::vector<DefinitionTarget> targets;
  targets.reserve(sources.size());
  for (const SourceLocation& source : sources) targets.push_back(target_below(*root, source));
  return targets;
}

std::vector<DefinitionTarget> workspace_extension_targets(const db::DbSnapshot& snapshot,
                                                          const semantic::PackageSummary* package,
                                                          std::span<const std::string> module_path,
                                                          std::string_view name) {
  if (!package) return {};
  std::optional<std::filesystem::path> root = db::library_package_root(snapshot, package->package);
  if (!root) return {};
  std::vector<const semantic::FunctionSummary*> functions;
  // The list holds pointers to summaries, not copies, so the package has to stay alive until the
  // loop below has read them.
  semantic::collect_methods_named(package->root, module_path, name, functions);
  std::vector<DefinitionTarget> targets;
  for (const semantic::FunctionSummary* function : functions) {
    for (const semantic::MethodSignature& method : function->signatures)
      targets.push_back(target_below(*root, method.location));
  }
  return targets;
}

std::vector<DefinitionTarget> builtin_export_locations(const db::DbSnapshot& snapshot,
                                                       const semantic::PackageSummary* package,
                                                       const std::string& module, std::string_view name) {
  // The module name is passed as a path of one segment; the span views the parameter itself, which
  // outlives the call.
  std::vector<DefinitionTarget> targets =
      workspace_extension_targets(snapshot, package, std::span<const std::string>(&module, 1), name);
  if (std::shared_ptr<const semantic::PackageSummary> library = db::library_package(snapshot, module)) {
    std::vector<DefinitionTarget> own = library_symbol_locations(snapshot, module, library->root, name);
    targets.insert(targets.end(), own.begin(), own.end());
  }
  return targets;
}

std::vector<DefinitionTarget> library_definition(const std::vector<semantic::ImportDecl>& imports,
                                                 const db::DbSnapshot& snapshot, std::string_view module,
                                                 std::string_view name) {
  if (std::shared_ptr<const semantic::PackageSummary> package = db::library_package(snapshot, module)) {
    std::vector<DefinitionTarget> targets = library_symbol_locations(snapshot, module, package->root, name);
    // A package of this name that lacks the symbol does not end the search; the `using`
    // declarations are still tried.
    if (!targets.empty()) return targets;
  }
  for (const semantic::ImportDecl& decl : imports) {
    // Only a `using` without a name list counts, and its last segment must be the module. The
    // empty check has to come before back() and front().
    if (decl.is_import || decl.names || decl.module_path.empty() || decl.module_path.back().view() != module) continue;
    std::string_view first = decl.module_path.front().view();
    std::shared_ptr<const semantic::PackageSummary> package = db::library_package(snapshot, first);
    if (!package) continue;
    // The first segment named the package, so the walk starts at the second: `using A.B` with
    // module B loads package A and descends through B. A path of one segment leaves an empty span
    // and stays at the package's root module.
    const ModuleSummary* reached = descend(package->root, std::span<const semantic::Name>(decl.module_path).subspan(1));
    if (!reached) continue;
    // The package is the first segment, not `module`, because the recorded paths lie below that
    // package's root.
    std::vector<DefinitionTarget> targets = library_symbol_locations(snapshot, first, *reached, name);
    if (!targets.empty()) return targets;
  }
  return {};
}

}  // namespace quelm::ide
