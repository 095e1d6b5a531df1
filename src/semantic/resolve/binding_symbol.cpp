// The workspace identity of a global binding.

#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"
#include "semantic/visible_names.hpp"

namespace quelm::semantic {

std::optional<SymbolKey> binding_symbol(const SemanticModel& model, BindingId binding, const ResolveContext& context) {
  const Binding& bound = model.bindings[binding];
  if (!is_global_scope(model.scopes[bound.scope].kind)) return std::nullopt;
  ModulePath path = package_module_path(model, *context.module_path, bound.scope, context.package_name);
  const ModuleSummary* module = find_module_summary(*context.package_root, path_texts(path));
  if (!module) return std::nullopt;
  for (bool is_macro : {false, true}) {
    std::optional<std::string> key = binding_lookup_name(bound, is_macro);
    if (!key || !module_declares(*module, *key, is_macro)) continue;
    return SymbolKey{std::move(path), context.package_name, std::move(*key), static_cast<uint8_t>(is_macro)};
  }
  return std::nullopt;
}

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
