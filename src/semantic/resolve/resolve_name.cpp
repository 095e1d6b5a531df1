// Name resolution in the own and the host form.

#include <algorithm>

#include "semantic/import_origin.hpp"
#include "semantic/resolution.hpp"
#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

// Fields not passed in keep their defaults; callers then fill in `binding` or `module_path` where
// the kind needs it.
Resolution named(ResolutionKind kind, std::string_view name = {}, std::string module = {}) {
  Resolution resolution;
  resolution.kind = kind;
  resolution.name = name;
  resolution.module = std::move(module);
  return resolution;
}

Resolution bound_to(BindingId id) {
  Resolution found = named(ResolutionKind::Binding);
  found.binding = id;
  return found;
}

// The newest binding of the global scope that answers the key. A macro's
// key `@m` answers to a macro binding `m` and to an imported `@m`, which the
// index holds under their own names.
std::optional<BindingId> newest_global(const SemanticModel& model, ScopeId scope, std::string_view key, bool is_macro) {
  std::optional<BindingId> newest;
  auto take = [&](BindingId id) {
    if (!binding_answers_to(model.bindings[id], key, is_macro)) return false;
    // The highest id wins, so a match from the second lookup below replaces one from the first
    // only when it is newer.
    if (!newest || id > *newest) newest = id;
    return true;
  };
  model.global_names.visit_named(scope, key, take);
  // For `@m` this asks the index for `m`. The filter in `take` still tests against the full key
  // and the macro flag, so sharing the spelling `m` is not enough to match.
  if (is_macro && key.starts_with('@')) model.global_names.visit_named(scope, key.substr(1), take);
  return newest;
}

// Searches the file's own bindings from the scope outwards. An empty result tells `resolve_name`
// to go on to the package or the host.
std::optional<Resolution> resolve_binding(const SemanticModel& model, ScopeId scope, std::string_view key,
                                          bool is_macro) {
  // The index is used only if it covers the model's present number of scopes and bindings;
  // otherwise the visible bindings are walked one by one.
  if (!model.global_names.covers(model.scopes.size(), model.bindings.size())) {
    std::optional<Resolution> found;
    walk_visible_bindings(model, scope, [&](BindingId id) {
      if (!binding_answers_to(model.bindings[id], key, is_macro)) return false;
      found = bound_to(id);
      return true;
    });
    return found;
  }
  // The local scopes are walked; the global scope that ends the walk is asked
  // through the index.
  for (;;) {
    const Scope& current = model.scopes[scope];
    // A global scope ends the search even without a match and even if it has a parent, so names of
    // an enclosing module do not leak into a nested one.
    if (is_global_scope(current.kind)) {
      std::optional<BindingId> id = newest_global(model, scope, key, is_macro);
      return id ? std::optional<Resolution>(bound_to(*id)) : std::nullopt;
    }
    // Going backwards makes the binding listed last in a scope win, in line with the newest-wins
    // rule for globals.
    for (auto id = current.bindings.rbegin(); id != current.bindings.rend(); ++id)
      if (binding_answers_to(model.bindings[*id], key, is_macro)) return bound_to(*id);
    if (!current.parent) return std::nullopt;
    scope = *current.parent;
  }
}

// The module of the package at the position, with its path.
struct PackageModule {
  // Null when the context has no package place or when the path matches no summary; in the second
  // case `path` is still filled in.
  const ModuleSummary* module = nullptr;
  ModulePath path;
};

PackageModule package_module(const ResolveContext& context, ScopeId scope) {
  if (!context.module_path || !context.package_root) return {};
  ModulePath path = package_module_path(context.model, *context.module_path, scope, context.package_root->name);
  // Braced initializers are evaluated left to right, so the summary is looked up with `path`
  // before it is moved away. Swapping the members of the struct would break this.
  return {find_module_summary(*context.package_root, path_texts(path)), std::move(path)};
}

// `found.module` must not be null; `resolve_own_form` checks it before calling.
std::optional<Resolution> resolve_in_module(const LibraryLookup& library, const PackageModule& found,
                                            std::string_view key, bool is_macro) {
  const ModuleSummary& module = *found.module;
  // A module's own name counts as one of its globals, so `Foo` inside module `Foo` gives a
  // ModuleGlobal with that module's path. A macro key skips this test.
  if (module_binds(library, module, key, is_macro) || (!is_macro && module.name == key)) {
    Resolution resolution = named(ResolutionKind::ModuleGlobal, key);
    resolution.module_path = found.path;
    return resolution;
  }
  // Asked after the module's own names, so a name that is both bound and imported is reported as a
  // ModuleGlobal.
  if (module_imports_name(library, module, key)) return named(ResolutionKind::ModuleImportedName, key);
  return std::nullopt;
}

// The module a whole-module `using` of an absolute path names, without
// copying the path: the package, then its sub-modules by name.
template <class Segment>
const ModuleSummary* absolute_using_target(const LibraryLookup& library, std::span<const Segment> path) {
  if (path.empty()) return nullptr;
  const ModuleSummary* module = library.find_package(std::string_view(path.front()));
  // For `A.B.C` the package `A` is found first, then `B` among its sub-modules, then `C` among
  // those of `B`. A missing segment sets the pointer to null, which ends the loop and is returned.
  for (size_t i = 1; module && i < path.size(); ++i) {
    auto sub = std::ranges::find_if(module->submodules, [&](const ModuleSummary& submodule) {
      return submodule.name == std::string_view(path[i]);
    });
    module = sub == module->submodules.end() ? nullptr : &*sub;
  }
  return module;
}

std::string joined(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& segment : path) {
    if (!text.empty()) text += '.';
    text += segment;
  }
  return text;
}

// The first of `usings` whose target exports the key; `whole_path` names
// the module by its joined path instead of its last segment.
std::optional<Resolution> resolve_in_usings(const LibraryLookup& library, const std::vector<UsingSummary>& usings,
                                            std::string_view key, bool whole_path) {
  for (const UsingSummary& entry : usings) {
    // Relative entries need the module they are written in, which this function does not get;
    // `resolve_in_module_usings` handles them beforehand.
    if (entry.relative_level != 0) continue;
    const ModuleSummary* target = absolute_using_target(library, std::span<const std::string>(entry.path));
    if (!target || !module_exports_name(library, *target, key)) continue;
    // `entry.path` has a last segment here, because an empty path gives no target. For `using A.B`
    // the module text is `A.B` with `whole_path` and `B` without it.
    return named(ResolutionKind::UsingExport, key, whole_path ? joined(entry.path) : entry.path.back());
  }
  return std::nullopt;
}

// What a relative whole-module `using` written in `from` brings of a module
// of the own package: a name that module binds is its global, one it
// exports from its imports a name it has from them. Its exports come before
// Base's, which they hide.
std::optional<Resolution> resolve_in_relative_using(const ResolveContext& context, const PackageModule& from,
                                                    uint32_t dots, std::span<const std::string_view> segments,
                                                    std::string_view key, bool is_macro) {
  // Without a summary for the place of the `using` there is no module to count the dots from.
  if (dots == 0 || !from.module) return std::nullopt;
  // One dot means `from` itself and each further dot drops a segment: from path `B`, two dots and
  // the segment `C` lead to path `C`.
  std::optional<PackageModuleRef> target =
      module_at_path(context, PackageModuleRef{context.package_name, from.path, from.module}, dots, segments);
  // The walk can end in another package through an import or alias. Such a target is refused,
  // since a ModuleGlobal carries only a module path and no package.
  if (!target || target->package != context.package_name || !module_exports_name(context.library, *target->module, key))
    return std::nullopt;
  if (!module_binds(context.library, *target->module, key, is_macro) && target->module->name != key)
    return named(ResolutionKind::ModuleImportedName, key);
  Resolution resolution = named(ResolutionKind::ModuleGlobal, key);
  // The path is that of the module the `using` names, not of the module it is written in.
  resolution.module_path = std::move(target->path);
  return resolution;
}

std::optional<Resolution> resolve_in_file_usings(const ResolveContext& context, ScopeId scope, std::string_view key,
                                                 bool is_macro) {
  // Declarations are tried in table order, relative and absolute ones mixed, and the first whose
  // target exports the key wins.
  for (const ImportDecl& decl : context.model.imports) {
    if (decl.relative_dots > 0 && !decl.is_import && !decl.names && !decl.module_path.empty() &&
        import_visible_from(context.model, decl.scope, scope)) {
      std::vector<std::string_view> segments;
      for (const Name& segment : decl.module_path) segments.push_back(segment.view());
      // The dots count from the module holding the `using`, so the place is taken from the
      // declaration's scope, not from the scope of the lookup.
      PackageModule from = package_module(context, decl.scope);
      if (auto resolution = resolve_in_relative_using(context, from, decl.relative_dots, segments, key, is_macro))
        return resolution;
      continue;
    }
    // What remains is a plain `using A.B`. An `import`, or a `using` with a list of names, does
    // not bring in the module's exports.
    if (decl.is_import || decl.names || decl.relative_dots != 0 || decl.module_path.empty()) continue;
    if (!import_visible_from(context.model, decl.scope, scope)) continue;
    const ModuleSummary* target = absolute_using_target(context.library, std::span<const Name>(decl.module_path));
    if (!target || !module_exports_name(context.library, *target, key)) continue;
    return named(ResolutionKind::UsingExport, key, std::string(decl.module_path.back().view()));
  }
  return std::nullopt;
}

// Makes two passes, so a relative entry wins over an absolute one even when it is listed later.
// `found.module` must not be null.
std::optional<Resolution> resolve_in_module_usings(const ResolveContext& context, const PackageModule& found,
                                                   std::string_view key, bool is_macro) {
  for (const UsingSummary& entry : found.module->usings) {
    if (entry.relative_level == 0) continue;
    std::vector<std::string_view> segments(entry.path.begin(), entry.path.end());
    if (auto resolution = resolve_in_relative_using(context, found, entry.relative_level, segments, key, is_macro))
      return resolution;
  }
  return resolve_in_usings(context.library, found.module->usings, key, false);
}

// The module's own and imported names come first, so a global declared in another file of the
// module hides an export that a `using` brings in. Usings in the file come next, then those of the
// module summary. Without a summary only the file's usings can answer.
std::optional<Resolution> resolve_own_form(const ResolveContext& context, ScopeId scope, std::string_view key,
                                           bool is_macro) {
  PackageModule found = package_module(context, scope);
  if (found.module) {
    if (auto resolution = resolve_in_module(context.library, found, key, is_macro)) return resolution;
  }
  if (auto resolution = resolve_in_file_usings(context, scope, key, is_macro)) return resolution;
  if (found.module) return resolve_in_module_usings(context, found, key, is_macro);
  return std::nullopt;
}

std::optional<Resolution> resolve_host_form(const ResolveContext& context, const ScriptHost& host, ScopeId scope,
                                            std::string_view key, bool is_macro) {
  // The file's nested modules are appended to the module the host places it in: a host path `A`
  // and a file scope in module `B` give `A`, `B`.
  HostPath path = host.module_path;
  for (const Name& segment : scope_module_path(context.model, scope)) path.emplace_back(segment.view());
  std::string_view own_name = path.empty() ? std::string_view("Main") : std::string_view(path.back());
  // Tested before the module is looked up, so the module's own name is answered even if the
  // program has no entry for the path. An empty path stands for `Main`.
  if (!is_macro && own_name == key) return named(ResolutionKind::HostModuleGlobal, key);
  auto module = host.program->modules.find(path);
  if (module == host.program->modules.end()) return std::nullopt;
  if (module->second.names.contains(key)) return named(ResolutionKind::HostModuleGlobal, key);
  // Host usings report the whole joined path, unlike those of a package module.
  return resolve_in_usings(context.library, module->second.usings, key, true);
}

}  // namespace

// Tries the file's bindings, then the host or the package, then Base and Core, and stops at the
// first answer. A null `host` selects the package form.
Resolution resolve_name(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro,
                        const ScriptHost* host) {
  std::string key = lookup_key(name, is_macro);
  ScopeId scope = innermost_scope(context.model, offset);
  if (auto resolution = resolve_binding(context.model, scope, key, is_macro)) return *resolution;
  std::optional<Resolution> found =
      host ? resolve_host_form(context, *host, scope, key, is_macro) : resolve_own_form(context, scope, key, is_macro);
  if (found) return *found;
  // Base and Core come last, so anything found earlier hides their exports. The pair holds the
  // module first and the name second, the reverse of what `named` takes.
  if (auto builtin = resolve_in_base_or_core(context.library, key)) {
    return named(ResolutionKind::BuiltinExport, builtin->second, builtin->first);
  }
  return Resolution{};
}

namespace {

Resolution resolve_in_every_host(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro) {
  const std::vector<ScriptHost>& hosts = *context.hosts;
  // With no host nothing can be agreed on; this also keeps `front()` and `begin() + 1` below
  // valid.
  if (hosts.empty()) return named(ResolutionKind::Undetermined);
  Resolution first = resolve_name(context, name, offset, is_macro, &hosts.front());
  // Whole resolutions are compared, not just kinds: if one host gives `UsingExport A f` and
  // another `UsingExport B f`, the result is Undetermined. With a single host the range is empty
  // and its answer stands.
  bool agree = std::all_of(hosts.begin() + 1, hosts.end(), [&](const ScriptHost& host) {
    return resolve_name(context, name, offset, is_macro, &host) == first;
  });
  return agree ? first : named(ResolutionKind::Undetermined);
}

// HostModuleGlobal counts as open although it is an answer, so a more exact result from the
// package form can replace it.
bool hosts_leave_open(ResolutionKind kind) {
  return kind == ResolutionKind::Unresolved || kind == ResolutionKind::Undetermined ||
         kind == ResolutionKind::HostModuleGlobal;
}

}  // namespace

Resolution resolve_name_in_hosts(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro) {
  // A null host list and an empty one differ: null resolves in the package form, while an empty
  // list starts out as Undetermined.
  if (!context.hosts) return resolve_name(context, name, offset, is_macro);
  Resolution found = resolve_in_every_host(context, name, offset, is_macro);
  // A Binding, UsingExport or BuiltinExport the hosts agree on is final; the package form is tried
  // only on request and only for the open kinds.
  if (!context.own_form_after_hosts || !hosts_leave_open(found.kind)) return found;
  Resolution own = resolve_name(context, name, offset, is_macro);
  // If the package form finds nothing, the hosts' answer is kept, so an Undetermined or
  // HostModuleGlobal is not lowered to Unresolved.
  return own.kind == ResolutionKind::Unresolved ? found : own;
}

}  // namespace quelm::semantic
