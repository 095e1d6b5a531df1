// The names a package's modules see of each other, and a workspace's files
// of its packages, through usings, import items, qualified names and export
// lists.

#include "semantic/package_occurrences.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "semantic/import_origin.hpp"
#include "semantic/module_alias.hpp"
#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

// Whether the file can name any workspace package's global.
bool in_workspace(const ResolveContext& context) { return context.in_package() || !context.workspaces.empty(); }

bool is_own_package(const ResolveContext& context, std::string_view name) {
  return context.in_package() && context.package_root->name == name;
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
  if (!context.in_package()) return {};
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
  std::vector<std::string_view> views;
  views.reserve(segments.size());
  for (const Name& segment : segments) views.push_back(segment.view());
  std::optional<PackageModuleRef> target;
  if (dots > 0) {
    if (!context.in_package()) return std::nullopt;
    const ModuleSummary* here = package_module(context, from);
    if (!here) return std::nullopt;
    target = module_at_path(context, PackageModuleRef{context.package_name, from, here}, dots, views);
  } else {
    if (segments.empty()) return std::nullopt;
    target = module_at_path(context, PackageModuleRef{}, 0, views);
  }
  if (!target || !workspace_root(context, target->package)) return std::nullopt;
  return PackageModule{std::move(target->package), std::move(target->path), target->module};
}

std::vector<Name> names_of(const std::vector<std::string>& texts) {
  std::vector<Name> names;
  names.reserve(texts.size());
  for (const std::string& text : texts) names.emplace_back(text);
  return names;
}

std::optional<Resolution> exported_global(const LibraryLookup& library, const std::optional<PackageModule>& target,
                                          std::string_view own_package, std::string_view key) {
  if (!target || target->package != own_package || !module_exports_name(library, *target->module, key))
    return std::nullopt;
  Resolution resolution;
  resolution.kind = ResolutionKind::ModuleGlobal;
  resolution.name = key;
  resolution.module_path = target->path;
  return resolution;
}

// The origin when it is a global of a workspace package.
std::optional<PackageSymbol> in_workspace_only(const ResolveContext& context, std::optional<PackageSymbol> symbol) {
  if (!symbol || !workspace_root(context, symbol->package)) return std::nullopt;
  return symbol;
}

std::optional<PackageSymbol> workspace_origin(const ResolveContext& context, const PackageModule& in,
                                              std::string_view key) {
  return in_workspace_only(context, origin_in_module(context, PackageModuleRef{in.package, in.path, in.module}, key));
}

// One imported name of an import statement.
struct ImportItem {
  PackageSymbol symbol;
  uint32_t start = 0;  // the name, a macro's without its "@"
  uint32_t end = 0;
  const ModelImportItem* item = nullptr;
  ScopeId scope = 0;
  bool renamed = false;
};

// The items of the file's imports whose origin is a global of a workspace
// package module: `using ..N: f, g as h`, `import ..N.f`, `using W: f`,
// `using .A: f` in a script that loads A. An item the statement does not
// place (`import ..N.f as g`) is left out.
template <class Visit>
void for_each_import_item(const ResolveContext& context, Visit&& visit) {
  for (const ImportDecl& decl : context.model.imports) {
    for (const ModelImportItem& item : import_items_of(decl)) {
      if (item.source_start == item.source_end) continue;
      std::optional<PackageModuleRef> source = module_at_path_from(context, decl.scope, item.dots, item.source_path);
      if (!source) continue;
      std::optional<PackageSymbol> origin = in_workspace_only(context, origin_in_module(context, *source, item.source));
      if (!origin) continue;
      uint32_t start = item.source_start + (origin->is_macro ? 1 : 0);
      visit(ImportItem{std::move(*origin), start, item.source_end, &item, decl.scope, item.bound != item.source});
    }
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
  if (!context.in_package()) return package_path_target(context, here, 0, leading);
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

// Where each segment of the read starts, when the read writes them with
// nothing between the dots (`Store.BL.f`); none otherwise.
std::optional<std::vector<uint32_t>> segment_starts(const QualifiedRead& read) {
  std::vector<uint32_t> starts;
  uint32_t at = read.start;
  for (const Name& segment : read.path) {
    starts.push_back(at);
    at += static_cast<uint32_t>(segment.view().size()) + 1;
  }
  if (at - 1 != read.end) return std::nullopt;
  return starts;
}

bool is_alias_constant(const ModuleSummary& module, std::string_view name) {
  auto found = std::ranges::find(module.globals, name, &GlobalSummary::name);
  return found != module.globals.end() && !found->alias_path.empty();
}

// The alias constants a read steps through after its first name
// (`Store.BL.f` reads Store's `BL`): renaming the alias renames them too.
void add_alias_segment_occurrences(const ResolveContext& context, const QualifiedRead& read,
                                   std::vector<PackageOccurrence>& out) {
  if (read.path.size() < 3) return;
  std::optional<std::vector<uint32_t>> starts;
  for (size_t i = 1; i + 1 < read.path.size(); ++i) {
    std::span<const Name> written(read.path.data(), i);
    std::optional<std::vector<Name>> aliased = expand_module_alias(context, written, read.scope);
    std::span<const Name> leading = aliased ? std::span<const Name>(*aliased) : written;
    std::optional<PackageModule> target = qualified_target(context, package_module_at(context, read.scope), leading);
    std::string_view name = read.path[i].view();
    if (!aliased && !is_own_package(context, leading.front().view()) &&
        binds_other_than_module(context.model, read.scope, leading.front().view()))
      return;
    if (!target || !is_alias_constant(*target->module, name)) continue;
    if (!starts && !(starts = segment_starts(read))) return;
    std::optional<PackageSymbol> origin = workspace_origin(context, *target, name);
    if (!origin) continue;
    uint32_t start = (*starts)[i];
    out.push_back({start, start + static_cast<uint32_t>(name.size()), std::move(*origin), false});
  }
}

void add_qualified_occurrences(const ResolveContext& context, std::vector<PackageOccurrence>& out) {
  for (const QualifiedRead& read : context.model.qualified_reads) {
    if (!read.is_macro) add_alias_segment_occurrences(context, read, out);
    if (read.is_macro || read.path.size() < 2) continue;
    std::string_view name = read.path.back().view();
    if (read.end < read.start || read.end - read.start < name.size()) continue;
    std::optional<std::vector<Name>> aliased = expand_module_alias(context, read.path, read.scope);
    const std::vector<Name>& path = aliased ? *aliased : read.path;
    std::span<const Name> leading(path.data(), path.size() - 1);
    if (!aliased && !is_own_package(context, leading.front().view()) &&
        binds_other_than_module(context.model, read.scope, leading.front().view()))
      continue;
    std::optional<PackageModule> target = qualified_target(context, package_module_at(context, read.scope), leading);
    if (!target) continue;
    std::optional<PackageSymbol> origin = workspace_origin(context, *target, name);
    if (!origin) continue;
    out.push_back({read.end - static_cast<uint32_t>(name.size()), read.end, std::move(*origin), false});
  }
}

void add_export_occurrences(const ResolveContext& context, std::vector<PackageOccurrence>& out) {
  if (!context.in_package()) return;
  for (const ExportDecl& entry : context.model.exports) {
    std::string_view key = entry.name.view();
    bool macro = key.starts_with('@');
    uint32_t identifier = static_cast<uint32_t>(macro ? key.size() - 1 : key.size());
    if (entry.end < entry.start || entry.end - entry.start < identifier) continue;
    ModulePath path = package_module_at(context, entry.scope);
    const ModuleSummary* module = package_module(context, path);
    if (!module) continue;
    // A name the module declares, or one it re-exports: the declaration's.
    std::optional<PackageSymbol> origin =
        workspace_origin(context, PackageModule{context.package_name, std::move(path), module}, key);
    if (!origin) continue;
    out.push_back({entry.end - identifier, entry.end, std::move(*origin), false});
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
      if (binding.kind == BindingKind::Import && binding.name.view() == item.item->bound &&
          item.item->start <= binding.start && binding.start <= item.item->end)
        symbols.emplace(id, item.symbol);
    }
  });
  return symbols;
}

}  // namespace

Resolution resolve_in_package(const ResolveContext& context, std::string_view name, uint32_t offset, bool is_macro) {
  Resolution found = resolve_name_in_hosts(context, name, offset, is_macro);
  if (found.kind != ResolutionKind::Unresolved || !context.in_package()) return found;
  std::string key = lookup_key(name, is_macro);
  ScopeId scope = innermost_scope(context.model, offset);
  const std::string& own = context.package_root->name;
  for (const ImportDecl& decl : context.model.imports) {
    if (decl.is_import || decl.names || decl.alias || decl.module_path.empty()) continue;
    if (!import_visible_from(context.model, decl.scope, scope)) continue;
    ModulePath from = package_module_at(context, decl.scope);
    std::optional<PackageModule> target = package_path_target(context, from, decl.relative_dots, decl.module_path);
    if (auto global = exported_global(context.library, target, own, key)) return *global;
  }
  ModulePath here = package_module_at(context, scope);
  if (const ModuleSummary* module = package_module(context, here)) {
    for (const UsingSummary& entry : module->usings) {
      std::vector<Name> path = names_of(entry.path);
      std::optional<PackageModule> target = package_path_target(context, here, entry.relative_level, path);
      if (auto global = exported_global(context.library, target, own, key)) return *global;
    }
  }
  return found;
}

std::optional<PackageSymbol> workspace_symbol(const ResolveContext& context, std::string_view name, uint32_t offset,
                                              bool is_macro) {
  if (!in_workspace(context)) return std::nullopt;
  return in_workspace_only(context, resolve_origin(context, name, offset, is_macro));
}

const ModuleSummary* package_symbol_module(const ResolveContext& context, const PackageSymbol& symbol) {
  const ModuleSummary* root = package_root_named(context, symbol.package);
  return root ? find_module_summary(*root, path_texts(symbol.module_path)) : nullptr;
}

std::optional<PackageSymbol> import_binding_symbol(const ResolveContext& context, BindingId binding) {
  if (!in_workspace(context) || context.model.bindings[binding].kind != BindingKind::Import) return std::nullopt;
  const Binding& bound = context.model.bindings[binding];
  std::optional<PackageSymbol> symbol;
  for_each_import_item(context, [&](const ImportItem& item) {
    if (!symbol && !item.renamed && item.scope == bound.scope && item.item->bound == bound.name.view() &&
        item.item->start <= bound.start && bound.start <= item.item->end)
      symbol = item.symbol;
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
