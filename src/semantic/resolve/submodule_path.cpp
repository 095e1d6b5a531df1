// The sub-module a name reads as, for dotted names that start at one.

#include "semantic/module_path.hpp"
#include "semantic/resolution.hpp"
#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {

// Resolves `name` first, then appends it to the path of the module that holds it: a module `B`
// found in [A] gives [A, B]. Without both a module path and a package root there is no answer.
std::optional<ModulePath> resolve_submodule(const ResolveContext& context, std::string_view name, uint32_t offset) {
  if (!context.module_path || !context.package_root) return std::nullopt;
  Resolution resolution = resolve_name_in_hosts(context, name, offset, false);
  ModulePath path;
  if (resolution.kind == ResolutionKind::ModuleGlobal) {
    path = std::move(resolution.module_path);
  } else if (resolution.kind == ResolutionKind::Binding &&
             context.model.bindings[resolution.binding].kind == BindingKind::Module) {
    path = package_module_path(context.model, *context.module_path, context.model.bindings[resolution.binding].scope,
                               context.package_root->name);
  } else {
    return std::nullopt;
  }
  path.emplace_back(name);
  // Resolving to a module binding is not enough. The full path must also have a summary under the
  // package root.
  if (!find_module_summary(*context.package_root, path_texts(path))) return std::nullopt;
  return path;
}

}  // namespace quelm::semantic
