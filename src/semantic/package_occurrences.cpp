// The names a package's modules see of each other, and a workspace's files
// of its packages, through usings, import items, qualified names and export
// lists.

#include "semantic/package_occurrences.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

bool in_package(const ResolveContext& context) { return context.module_path && context.package_root; }

// Whether the file can name any workspace package's global.
bool in_workspace(const ResolveContext& context) { return in_package(context) || !context.workspaces.empty(); }

bool is_own_package(const ResolveContext& context, std::string_view name) {
  return in_package(context) && context.package_root->name == name;
}

// The root module of the workspace package of that name: the own one, or
// another the context lists; null for any other name.
const ModuleSummary* workspace_root(const ResolveContext& context, std::string_view package) {
  if (is_own_package(context, package)) return context.package_root;
  if (std::ranges::find(context.workspaces, package) == context.workspaces.end()) return nullptr;
  return context.library.find_package(package);
}

// The module of the own package at the scope; empty outside a package.
ModulePath package_module_at(const ResolveContext& context, ScopeId scope) {
  if (!in_package(context)) return {};
  return package_module_path(context.model, *context.module_path, scope, context.package_root->name);
}

const ModuleSummary* package_module(const ResolveContext& context, const ModulePath& path) {
  return find_module_summary(*context.package_root, path_texts(path));
}

// A module of a workspace package.
struct PackageModule {
  std::string package;
  ModulePath path;
  const ModuleSummary* module = nullptr;
};

std::optional<PackageModule> module_of(const ResolveContext& context, std::string_view package, ModulePath path) {
  const ModuleSummary* root = workspace_root(context, package);
  if (!root) return std::nullopt;
  const ModuleSummary* module = find_module_summary(*root, path_texts(path));
  if (!module) return std::nullopt;
  return PackageModule{std::string(package), std::move(path), module};
}

// The module of a workspace package that a path written in module `from` of
// the own package names: `.X` and `..X` count up from `from`, an absolute
// path begins with the name of a workspace package. None when the path
// leaves the workspace or names no module.
std::optional<PackageModule> package_path_target(const ResolveContext& context, const ModulePath& from, uint32_t dots,
                                                 std::span<const Name> segments) {
  ModulePath path;
  std::string_view package;
  if (dots > 0) {
    if (!in_package(context) || dots - 1 > from.size()) return std::nullopt;
    path.assign(from.begin(), from.end() - (dots - 1));
    package = context.package_root->name;
  } else {
    if (segments.empty()) return std::nullopt;
    package = segments.front().view();
    segments = segments.subspan(1);
  }
  path.insert(path.end(), segments.begin(), segments.end());
  return module_of(context, package, std::move(path));
}

std::vector<Name> names_of(const std::vector<std::string>& texts) {
  std::vector<Name> names;
  names.reserve(texts.size());
  for (const std::string& text : texts) names.emplace_back(text);
  return names;
}

std::optional<Resolution> exported_global(const std::optional<PackageModule>& target, std::string_view own_package,
                                          std::string_view key) {
  if (!target || target->package != own_package || !module_exports_name(*target->module, key)) return std::nullopt;
  Resolution resolution;
  resolution.kind = ResolutionKind::ModuleGlobal;
  resolution.name = key;
  resolution.module_path = target->path;
  return resolution;
}

// One imported name of an import statement.
struct ImportItem {
  PackageSymbol symbol;
  uint32_t start = 0;  // the name, a macro's without its "@"
  uint32_t end = 0;
  uint32_t bound_start = 0;  // where the binding it makes starts
  ScopeId scope = 0;
  bool renamed = false;
};

bool is_macro_key(std::string_view key) { return key.starts_with('@'); }

// The item when the module declares what it names.
std::optional<ImportItem> declared_item(const std::optional<PackageModule>& target, std::string_view key,
                                        uint32_t key_start, const ImportDecl& decl, bool renamed) {
  if (!target) return std::nullopt;
  bool macro = is_macro_key(key);
  if (!module_declares(*target->module, key, macro)) return std::nullopt;
  uint32_t name_start = key_start + (macro ? 1 : 0);
  return ImportItem{PackageSymbol{target->path, std::string(key), macro, target->package},
                    name_start,
                    static_cast<uint32_t>(key_start + key.size()),
                    key_start,
                    decl.scope,
                    renamed};
}

// The items of the file's imports that name a global of a workspace
// package module: `using ..N: f, g as h`, `import ..N.f`, `using W: f`. A
// renamed path item's name cannot be placed without the text and is left
// out.
template <class Visit>
void for_each_import_item(const ResolveContext& context, Visit&& visit) {
  for (const ImportDecl& decl : context.model.imports) {
    ModulePath from = package_module_at(context, decl.scope);
    if (decl.names) {
      std::optional<PackageModule> target = package_path_target(context, from, decl.relative_dots, decl.module_path);
      if (!target) continue;
      for (const ImportedName& item : *decl.names) {
        std::string_view key = item.name.view();
        if (item.end - item.start < key.size()) continue;
        if (auto found = declared_item(target, key, item.start, decl, item.alias.has_value())) visit(*found);
      }
      continue;
    }
    if (decl.alias || decl.module_path.empty()) continue;
    std::span<const Name> path(decl.module_path);
    std::string_view key = path.back().view();
    if (decl.end - decl.start < key.size()) continue;
    std::optional<PackageModule> target =
        package_path_target(context, from, decl.relative_dots, path.first(path.size() - 1));
    if (auto found = declared_item(target, key, decl.end - static_cast<uint32_t>(key.size()), decl, false))
      visit(*found);
  }
}

// Whether a name the file binds at the scope hides a package of that name:
// `W = load(); W.f` is no package's `f`. Import and module bindings name
// the package itself.
bool binds_other_than_module(const SemanticModel& model, ScopeId scope, std::string_view name) {
  bool hidden = false;
  walk_visible_bindings(model, scope, [&](BindingId id) {
    const Binding& binding = model.bindings[id];
    if (binding.name.view() != name) return false;
    hidden = binding.kind != BindingKind::Import && binding.kind != BindingKind::Module;
    return true;
  });
  return hidden;
}

// The module that the leading names of a qualified name lead to: a
// workspace package's name starts at its root; any other first name is a
// module of the own package below the current one or one around it, the
// innermost first.
std::optional<PackageModule> qualified_target(const ResolveContext& context, const ModulePath& here,
                                              std::span<const Name> leading) {
  std::string_view first = leading.front().view();
  if (is_own_package(context, first)) return package_path_target(context, here, 0, leading);
  if (!in_package(context)) return package_path_target(context, here, 0, leading);
  for (size_t level = here.size() + 1; level-- > 0;) {
    ModulePath path(here.begin(), here.begin() + level);
    const ModuleSummary* base = package_module(context, path);
    if (!base) continue;
    bool has_module = std::any_of(base->submodules.begin(), base->submodules.end(),
                                  [&](const ModuleSummary& sub) { return sub.name == first; });
    if (!has_module) continue;
    path.insert(path.end(), leading.begin(), leading.end());
    return module_of(context, context.package_root->name, std::move(path));
  }
  return package_path_target(context, here, 0, leading);
}

void add_qualified_occurrences(const ResolveContext& context, std::vector<PackageOccurrence>& out) {
  for (const QualifiedRead& read : context.model.qualified_reads) {
    if (read.is_macro || read.path.size() < 2) continue;
    std::string_view name = read.path.back().view();
    if (read.end < read.start || read.end - read.start < name.size()) continue;
    std::span<const Name> leading(read.path.data(), read.path.size() - 1);
    if (!is_own_package(context, leading.front().view()) &&
        binds_other_than_module(context.model, read.scope, leading.front().view()))
      continue;
    std::optional<PackageModule> target = qualified_target(context, package_module_at(context, read.scope), leading);
    if (!target || !module_declares(*target->module, name, false)) continue;
    out.push_back({read.end - static_cast<uint32_t>(name.size()), read.end,
                   PackageSymbol{std::move(target->path), std::string(name), false, std::move(target->package)}, false});
  }
}

void add_export_occurrences(const ResolveContext& context, std::vector<PackageOccurrence>& out) {
  if (!in_package(context)) return;
  for (const ExportDecl& entry : context.model.exports) {
    std::string_view key = entry.name.view();
    bool macro = is_macro_key(key);
    uint32_t identifier = static_cast<uint32_t>(macro ? key.size() - 1 : key.size());
    if (entry.end < entry.start || entry.end - entry.start < identifier) continue;
    ModulePath path = package_module_at(context, entry.scope);
    const ModuleSummary* module = package_module(context, path);
    if (!module || !module_declares(*module, key, macro)) continue;
    out.push_back({entry.end - identifier, entry.end,
                   PackageSymbol{std::move(path), std::string(key), macro, context.package_root->name}, false});
  }
}

void sort_by_start(std::vector<PackageOccurrence>& occurrences) {
  std::stable_sort(occurrences.begin(), occurrences.end(), [](const PackageOccurrence& a, const PackageOccurrence& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
}

// What each unrenamed import binding of the file stands for.
std::unordered_map<BindingId, PackageSymbol> import_binding_symbols(const ResolveContext& context) {
  std::unordered_map<BindingId, PackageSymbol> symbols;
  bool any_import = std::any_of(context.model.bindings.begin(), context.model.bindings.end(),
                                [](const Binding& binding) { return binding.kind == BindingKind::Import; });
  if (!any_import) return symbols;
  for_each_import_item(context, [&](const ImportItem& item) {
    if (item.renamed) return;
    for (BindingId id : context.model.scopes[item.scope].bindings) {
      const Binding& binding = context.model.bindings[id];
      if (binding.kind == BindingKind::Import && binding.start == item.bound_start) symbols.emplace(id, item.symbol);
    }
  });
  return symbols;
}

// The path of the whole-module using whose exports give the key at the
// scope, searched in resolution's order: the first host's module for a file
// of script programs (the hosts agree, or there would be no answer), then
// the file's visible usings, then those of its package module.
std::optional<std::vector<std::string>> exporting_using_path(const ResolveContext& context, ScopeId scope,
                                                             std::string_view key) {
  auto exports_key = [&](const UsingSummary& entry) {
    std::optional<UsingModule> target = resolve_using_entry(context.library, entry);
    return target && module_exports_name(*target->module, key);
  };
  if (context.hosts && !context.hosts->empty()) {
    const ScriptHost& host = context.hosts->front();
    HostPath path = host.module_path;
    for (const Name& segment : scope_module_path(context.model, scope)) path.emplace_back(segment.view());
    auto module = host.program->modules.find(path);
    if (module != host.program->modules.end()) {
      for (const UsingSummary& entry : module->second.usings)
        if (exports_key(entry)) return entry.path;
    }
  }
  for (const ImportDecl& decl : context.model.imports) {
    std::optional<UsingModule> target = resolve_import_path(context.model, context.library, decl, scope);
    if (target && module_exports_name(*target->module, key)) return path_texts(decl.module_path);
  }
  if (!in_package(context)) return std::nullopt;
  const ModuleSummary* module = package_module(context, package_module_at(context, scope));
  if (!module) return std::nullopt;
  for (const UsingSummary& entry : module->usings)
    if (exports_key(entry)) return entry.path;
  return std::nullopt;
}

// The module of the package that declares what `target` exports: the
// target itself, or a module below it that a relative `using` of it brings
// in (`using .Sub; export f`).
std::optional<ModulePath> declaring_module(const ModuleSummary& root, const ModulePath& target, std::string_view key,
                                           bool is_macro) {
  const ModuleSummary* module = find_module_summary(root, path_texts(target));
  if (!module) return std::nullopt;
  if (module_declares(*module, key, is_macro)) return target;
  for (const UsingSummary& entry : module->usings) {
    if (entry.relative_level == 0 || entry.relative_level - 1 > target.size()) continue;
    ModulePath path(target.begin(), target.end() - (entry.relative_level - 1));
    for (const std::string& segment : entry.path) path.emplace_back(segment);
    const ModuleSummary* used = find_module_summary(root, path_texts(path));
    if (used && module_declares(*used, key, is_macro) && module_exports_name(*used, key)) return path;
  }
  return std::nullopt;
}

}  // namespace

Resolution resolve_in_package(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro) {
  Resolution found = resolve_name_in_hosts(context, name, offset, is_macro);
  if (found.kind != ResolutionKind::Unresolved || !in_package(context)) return found;
  std::string key = lookup_key(name, is_macro);
  ScopeId scope = innermost_scope(context.model, offset);
  const std::string& own = context.package_root->name;
  for (const ImportDecl& decl : context.model.imports) {
    if (decl.is_import || decl.names || decl.alias || decl.module_path.empty()) continue;
    if (!import_visible_from(context.model, decl.scope, scope)) continue;
    ModulePath from = package_module_at(context, decl.scope);
    if (auto global =
            exported_global(package_path_target(context, from, decl.relative_dots, decl.module_path), own, key))
      return *global;
  }
  ModulePath here = package_module_at(context, scope);
  if (const ModuleSummary* module = package_module(context, here)) {
    for (const UsingSummary& entry : module->usings) {
      std::vector<Name> path = names_of(entry.path);
      if (auto global =
              exported_global(package_path_target(context, here, entry.relative_level, path), own, key))
        return *global;
    }
  }
  return found;
}

std::optional<PackageSymbol> workspace_symbol(const ResolveContext& context, std::string_view name, uint32_t offset,
                                              bool is_macro) {
  if (!in_workspace(context)) return std::nullopt;
  Resolution found = resolve_in_package(context, name, offset, is_macro);
  if (found.kind == ResolutionKind::ModuleGlobal && in_package(context))
    return PackageSymbol{std::move(found.module_path), std::move(found.name), is_macro, context.package_root->name};
  if (found.kind != ResolutionKind::UsingExport || context.workspaces.empty()) return std::nullopt;
  std::optional<std::vector<std::string>> path =
      exporting_using_path(context, innermost_scope(context.model, offset), found.name);
  if (!path || path->empty()) return std::nullopt;
  const ModuleSummary* root = workspace_root(context, path->front());
  if (!root) return std::nullopt;
  ModulePath target;
  for (size_t i = 1; i < path->size(); ++i) target.emplace_back((*path)[i]);
  std::optional<ModulePath> declared = declaring_module(*root, target, found.name, is_macro);
  if (!declared) return std::nullopt;
  return PackageSymbol{std::move(*declared), std::move(found.name), is_macro, std::move(path->front())};
}

const ModuleSummary* package_symbol_module(const ResolveContext& context, const PackageSymbol& symbol) {
  const ModuleSummary* root = workspace_root(context, symbol.package);
  return root ? find_module_summary(*root, path_texts(symbol.module_path)) : nullptr;
}

std::optional<PackageSymbol> import_binding_symbol(const ResolveContext& context, BindingId binding) {
  if (!in_workspace(context) || context.model.bindings[binding].kind != BindingKind::Import) return std::nullopt;
  const Binding& bound = context.model.bindings[binding];
  std::optional<PackageSymbol> symbol;
  for_each_import_item(context, [&](const ImportItem& item) {
    if (!symbol && !item.renamed && item.scope == bound.scope && item.bound_start == bound.start) symbol = item.symbol;
  });
  return symbol;
}

std::vector<PackageOccurrence> package_name_occurrences(const ResolveContext& context) {
  std::vector<PackageOccurrence> occurrences;
  if (!in_workspace(context)) return occurrences;
  for_each_import_item(context, [&](const ImportItem& item) {
    occurrences.push_back({item.start, item.end, item.symbol, false});
  });
  add_qualified_occurrences(context, occurrences);
  add_export_occurrences(context, occurrences);
  sort_by_start(occurrences);
  return occurrences;
}

std::vector<PackageOccurrence> package_occurrences(const ResolveContext& context) {
  if (!in_workspace(context)) return {};
  std::vector<PackageOccurrence> occurrences = package_name_occurrences(context);
  std::unordered_map<BindingId, PackageSymbol> imported = import_binding_symbols(context);
  for (const Reference& reference : context.model.references) {
    bool write = reference.access != ReferenceAccess::Read;
    if (reference.binding) {
      auto symbol = imported.find(*reference.binding);
      if (symbol != imported.end()) occurrences.push_back({reference.start, reference.end, symbol->second, write});
      continue;
    }
    std::optional<PackageSymbol> symbol =
        workspace_symbol(context, reference.name.view(), reference.start, reference.is_macro);
    if (symbol) occurrences.push_back({reference.start, reference.end, std::move(*symbol), write});
  }
  sort_by_start(occurrences);
  return occurrences;
}

}  // namespace quelm::semantic
