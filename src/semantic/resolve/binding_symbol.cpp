// The workspace identity of a global binding.

#include <algorithm>

#include "semantic/import_origin.hpp"
#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"
#include "semantic/visible_names.hpp"

namespace quelm::semantic {
namespace {

// The context's own package counts even when the workspace list does not name it.
bool is_workspace_package(const ResolveContext& context, std::string_view package) {
  return package == context.package_name || std::ranges::find(context.workspaces, package) != context.workspaces.end();
}

// The function of a workspace package that the module imports under `key`,
// whose methods its files write.
std::optional<SymbolKey> imported_function(const ResolveContext& context, const ModuleSummary& module,
                                           const ModulePath& path, std::string_view key) {
  // Only entries marked `is_import` count. Any other entry for the key leaves the caller with the
  // module's own symbol.
  bool imports = std::ranges::any_of(module.imports,
                                     [&](const ImportSummary& entry) { return entry.is_import && entry.name == key; });
  if (!imports) return std::nullopt;
  std::optional<PackageSymbol> origin =
      origin_in_module(context, PackageModuleRef{context.package_name, path, &module}, key);
  // An origin outside the workspace is refused, so the caller falls back to a symbol in the
  // importing module.
  if (!origin || origin->is_macro || !is_workspace_package(context, origin->package)) return std::nullopt;
  // The trailing 0 is the macro flag; macros were turned away just above.
  return SymbolKey{std::move(origin->module_path), std::move(origin->package), std::move(origin->name), 0};
}

}  // namespace

// The context must have a module path and a package root, since both are dereferenced without a
// test, and `binding` must be an index into the model's bindings.
std::optional<SymbolKey> binding_symbol(const SemanticModel& model, BindingId binding, const ResolveContext& context) {
  const Binding& bound = model.bindings[binding];
  // Bindings of local scopes have no identity beyond their file.
  if (!is_global_scope(model.scopes[bound.scope].kind)) return std::nullopt;
  ModulePath path = package_module_path(model, *context.module_path, bound.scope, context.package_root->name);
  const ModuleSummary* module = find_module_summary(*context.package_root, path_texts(path));
  if (!module) return std::nullopt;
  // The plain reading is tried before the macro one, and the first key the module summary declares
  // decides.
  for (bool is_macro : {false, true}) {
    std::optional<std::string> key = binding_lookup_name(bound, is_macro);
    if (!key || !module_declares(context.library, *module, *key, is_macro)) continue;
    if (!is_macro) {
      // For a method added to an imported function, the symbol is that of the function's declaring
      // module, so definitions in several modules share one key.
      if (std::optional<SymbolKey> imported = imported_function(context, *module, path, *key)) return imported;
    }
    // `path` can be moved from inside the loop only because this returns at once.
    return SymbolKey{std::move(path), context.package_name, std::move(*key), static_cast<uint8_t>(is_macro)};
  }
  return std::nullopt;
}

// A single using that cannot be resolved makes the answer false, as does an incomplete program. A
// complete program without usings gives true.
bool imports_all_known(const ScriptProgram& program, const LibraryLookup& library) {
  if (program.incomplete) return false;
  for (const auto& [path, module] : program.modules) {
    for (const UsingSummary& entry : module.usings) {
      if (!resolve_using_entry(library, entry)) return false;
    }
  }
  return true;
}

}  // namespace quelm::semantic
