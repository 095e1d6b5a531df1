// The names a package's modules see of each other through relative usings,
// import items, qualified names and export lists.

#include "semantic/package_occurrences.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

bool in_package(const ResolveContext& context) { return context.module_path && context.package_root; }

ModulePath package_module_at(const ResolveContext& context, ScopeId scope) {
  return package_module_path(context.model, *context.module_path, scope, context.package_root->name);
}

const ModuleSummary* package_module(const ResolveContext& context, const ModulePath& path) {
  return find_module_summary(*context.package_root, path_texts(path));
}

// The module of the package that a path written in module `from` names:
// `.X` and `..X` count up from `from`, an absolute path must begin with the
// package's name. None when the path leaves the package or names no module.
std::optional<ModulePath> package_path_target(const ResolveContext& context, const ModulePath& from, uint32_t dots,
                                              std::span<const Name> segments) {
  ModulePath path;
  if (dots > 0) {
    if (dots - 1 > from.size()) return std::nullopt;
    path.assign(from.begin(), from.end() - (dots - 1));
  } else {
    if (segments.empty() || segments.front().view() != context.package_root->name) return std::nullopt;
    segments = segments.subspan(1);
  }
  path.insert(path.end(), segments.begin(), segments.end());
  if (!package_module(context, path)) return std::nullopt;
  return path;
}

std::vector<Name> names_of(const std::vector<std::string>& texts) {
  std::vector<Name> names;
  names.reserve(texts.size());
  for (const std::string& text : texts) names.emplace_back(text);
  return names;
}

std::optional<Resolution> exported_global(const ResolveContext& context, const std::optional<ModulePath>& target,
                                          std::string_view key) {
  if (!target) return std::nullopt;
  const ModuleSummary* module = package_module(context, *target);
  if (!module || !module_exports_name(*module, key)) return std::nullopt;
  Resolution resolution;
  resolution.kind = ResolutionKind::ModuleGlobal;
  resolution.name = key;
  resolution.module_path = *target;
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
std::optional<ImportItem> declared_item(const ResolveContext& context, const std::optional<ModulePath>& module_path,
                                        std::string_view key, uint32_t key_start, const ImportDecl& decl,
                                        bool renamed) {
  if (!module_path) return std::nullopt;
  const ModuleSummary* module = package_module(context, *module_path);
  bool macro = is_macro_key(key);
  if (!module || !module_declares(*module, key, macro)) return std::nullopt;
  uint32_t name_start = key_start + (macro ? 1 : 0);
  return ImportItem{PackageSymbol{*module_path, std::string(key), macro},
                    name_start,
                    static_cast<uint32_t>(key_start + key.size()),
                    key_start,
                    decl.scope,
                    renamed};
}

// The items of the file's imports that name a global of a package module:
// `using ..N: f, g as h` and `import ..N.f`. A renamed path item's name
// cannot be placed without the text and is left out.
template <class Visit>
void for_each_import_item(const ResolveContext& context, Visit&& visit) {
  for (const ImportDecl& decl : context.model.imports) {
    ModulePath from = package_module_at(context, decl.scope);
    if (decl.names) {
      std::optional<ModulePath> target = package_path_target(context, from, decl.relative_dots, decl.module_path);
      if (!target) continue;
      for (const ImportedName& item : *decl.names) {
        std::string_view key = item.name.view();
        if (item.end - item.start < key.size()) continue;
        if (auto found = declared_item(context, target, key, item.start, decl, item.alias.has_value())) visit(*found);
      }
      continue;
    }
    if (decl.alias || decl.module_path.empty()) continue;
    std::span<const Name> path(decl.module_path);
    std::string_view key = path.back().view();
    if (decl.end - decl.start < key.size()) continue;
    std::optional<ModulePath> target =
        package_path_target(context, from, decl.relative_dots, path.first(path.size() - 1));
    if (auto found = declared_item(context, target, key, decl.end - static_cast<uint32_t>(key.size()), decl, false))
      visit(*found);
  }
}

// The module that the leading names of a qualified name lead to: the
// package's own name starts at its root; any other first name is a module
// below the current one or one around it, the innermost first.
std::optional<ModulePath> qualified_target(const ResolveContext& context, const ModulePath& here,
                                           std::span<const Name> leading) {
  if (leading.front().view() == context.package_root->name) {
    return package_path_target(context, here, 0, leading);
  }
  for (size_t level = here.size() + 1; level-- > 0;) {
    ModulePath path(here.begin(), here.begin() + level);
    const ModuleSummary* base = package_module(context, path);
    if (!base) continue;
    bool has_module = std::any_of(base->submodules.begin(), base->submodules.end(),
                                  [&](const ModuleSummary& sub) { return sub.name == leading.front().view(); });
    if (!has_module) continue;
    path.insert(path.end(), leading.begin(), leading.end());
    if (!package_module(context, path)) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

void add_qualified_occurrences(const ResolveContext& context, std::vector<PackageOccurrence>& out) {
  for (const QualifiedRead& read : context.model.qualified_reads) {
    if (read.is_macro || read.path.size() < 2) continue;
    std::string_view name = read.path.back().view();
    if (read.end < read.start || read.end - read.start < name.size()) continue;
    std::span<const Name> leading(read.path.data(), read.path.size() - 1);
    std::optional<ModulePath> target = qualified_target(context, package_module_at(context, read.scope), leading);
    if (!target) continue;
    const ModuleSummary* module = package_module(context, *target);
    if (!module || !module_declares(*module, name, false)) continue;
    out.push_back({read.end - static_cast<uint32_t>(name.size()), read.end,
                   PackageSymbol{std::move(*target), std::string(name), false}, false});
  }
}

void add_export_occurrences(const ResolveContext& context, std::vector<PackageOccurrence>& out) {
  for (const ExportDecl& entry : context.model.exports) {
    std::string_view key = entry.name.view();
    bool macro = is_macro_key(key);
    uint32_t identifier = static_cast<uint32_t>(macro ? key.size() - 1 : key.size());
    if (entry.end < entry.start || entry.end - entry.start < identifier) continue;
    ModulePath path = package_module_at(context, entry.scope);
    const ModuleSummary* module = package_module(context, path);
    if (!module || !module_declares(*module, key, macro)) continue;
    out.push_back({entry.end - identifier, entry.end, PackageSymbol{std::move(path), std::string(key), macro}, false});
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

}  // namespace

Resolution resolve_in_package(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro) {
  Resolution found = resolve_name_in_hosts(context, name, offset, is_macro);
  if (found.kind != ResolutionKind::Unresolved || !in_package(context)) return found;
  std::string key = lookup_key(name, is_macro);
  ScopeId scope = innermost_scope(context.model, offset);
  for (const ImportDecl& decl : context.model.imports) {
    if (decl.is_import || decl.names || decl.alias || decl.module_path.empty()) continue;
    if (!import_visible_from(context.model, decl.scope, scope)) continue;
    ModulePath from = package_module_at(context, decl.scope);
    if (auto global = exported_global(
            context, package_path_target(context, from, decl.relative_dots, decl.module_path), key))
      return *global;
  }
  ModulePath here = package_module_at(context, scope);
  if (const ModuleSummary* module = package_module(context, here)) {
    for (const UsingSummary& entry : module->usings) {
      std::vector<Name> path = names_of(entry.path);
      if (auto global = exported_global(context, package_path_target(context, here, entry.relative_level, path), key))
        return *global;
    }
  }
  return found;
}

std::optional<PackageSymbol> import_binding_symbol(const ResolveContext& context, BindingId binding) {
  if (!in_package(context) || context.model.bindings[binding].kind != BindingKind::Import) return std::nullopt;
  const Binding& bound = context.model.bindings[binding];
  std::optional<PackageSymbol> symbol;
  for_each_import_item(context, [&](const ImportItem& item) {
    if (!symbol && !item.renamed && item.scope == bound.scope && item.bound_start == bound.start) symbol = item.symbol;
  });
  return symbol;
}

std::vector<PackageOccurrence> package_name_occurrences(const ResolveContext& context) {
  std::vector<PackageOccurrence> occurrences;
  if (!in_package(context)) return occurrences;
  for_each_import_item(context, [&](const ImportItem& item) {
    occurrences.push_back({item.start, item.end, item.symbol, false});
  });
  add_qualified_occurrences(context, occurrences);
  add_export_occurrences(context, occurrences);
  sort_by_start(occurrences);
  return occurrences;
}

std::vector<PackageOccurrence> package_occurrences(const ResolveContext& context) {
  if (!in_package(context)) return {};
  std::vector<PackageOccurrence> occurrences = package_name_occurrences(context);
  std::unordered_map<BindingId, PackageSymbol> imported = import_binding_symbols(context);
  for (const Reference& reference : context.model.references) {
    bool write = reference.access != ReferenceAccess::Read;
    if (reference.binding) {
      auto symbol = imported.find(*reference.binding);
      if (symbol != imported.end()) occurrences.push_back({reference.start, reference.end, symbol->second, write});
      continue;
    }
    Resolution resolution = resolve_in_package(context, reference.name.view(), reference.start, reference.is_macro);
    if (resolution.kind != ResolutionKind::ModuleGlobal) continue;
    occurrences.push_back({reference.start, reference.end,
                           PackageSymbol{std::move(resolution.module_path), std::move(resolution.name),
                                         reference.is_macro},
                           write});
  }
  sort_by_start(occurrences);
  return occurrences;
}

}  // namespace quelm::semantic
