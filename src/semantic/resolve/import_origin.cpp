// Following names through imports, usings and re-exports to the module
// that declares them.

#include "semantic/import_origin.hpp"

#include <algorithm>
#include <memory>

#include "semantic/module_name_facts.hpp"
#include "semantic/origin_memo.hpp"
#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

// A trail of imports longer than this is given up, as a cycle is.
constexpr size_t MAX_ORIGIN_STEPS = 64;

std::vector<std::string> texts_of(const ModulePath& path) { return path_texts(path); }

std::vector<std::string_view> views_of(std::span<const Name> names) {
  std::vector<std::string_view> views;
  views.reserve(names.size());
  for (const Name& name : names) views.push_back(name.view());
  return views;
}

std::vector<std::string_view> views_of(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

bool brings_in_by_name(const LibraryLookup& library, const ModuleSummary& module, std::string_view name) {
  if (module_imports_name(library, module, name)) return true;
  return std::ranges::any_of(module.usings, [&](const UsingSummary& entry) {
    return entry.relative_level == 0 && entry.path.size() == 1 && entry.path.front() == name;
  });
}

// A chain of module aliases longer than this is a cycle.
constexpr uint32_t MAX_ALIAS_STEPS = 8;

// The path of a constant of the module that may stand for a module.
const std::vector<std::string>* alias_path_of(const ModuleSummary& module, const ModuleNameFacts* facts,
                                              std::string_view name) {
  if (facts && (facts->of(name) & NAME_TYPE_OR_GLOBAL) == 0) return nullptr;
  auto found = std::ranges::find(module.globals, name, &GlobalSummary::name);
  if (found == module.globals.end() || found->alias_path.empty()) return nullptr;
  return &found->alias_path;
}

// One segment of a path read in `at`: a sub-module, the module's own name,
// a package the module brings in under its name, or a constant of the
// module that aliases one of these (`const HT = Sub`), read in the module.
bool step_into(const ResolveContext& context, PackageModuleRef& at, std::string_view segment,
               uint32_t alias_steps = 0) {
  const ModuleSummary& module = *at.module;
  const ModuleNameFacts* facts = context.library.module_facts(module);
  auto sub = module.submodules.end();
  if (!facts || (facts->of(segment) & NAME_SUBMODULE) != 0)
    sub = std::ranges::find_if(module.submodules, [&](const ModuleSummary& s) { return s.name == segment; });
  if (sub != module.submodules.end()) {
    at.path.emplace_back(segment);
    at.module = &*sub;
    return true;
  }
  bool own_name = module.name == segment || (at.path.empty() && at.package == segment);
  if (own_name) return true;
  if (const std::vector<std::string>* alias = alias_path_of(module, facts, segment)) {
    if (alias_steps == MAX_ALIAS_STEPS) return false;
    PackageModuleRef aliased = at;
    for (const std::string& step : *alias) {
      if (!step_into(context, aliased, step, alias_steps + 1)) return false;
    }
    at = std::move(aliased);
    return true;
  }
  if (!brings_in_by_name(context.library, module, segment)) return false;
  const ModuleSummary* root = package_root_named(context, segment);
  if (!root) return false;
  at = PackageModuleRef{std::string(segment), {}, root};
  return true;
}

std::optional<PackageModuleRef> walk_segments(const ResolveContext& context, PackageModuleRef at,
                                              std::span<const std::string_view> segments) {
  for (std::string_view segment : segments) {
    if (!step_into(context, at, segment)) return std::nullopt;
  }
  return at;
}

std::optional<PackageModuleRef> package_root_ref(const ResolveContext& context, std::string_view package) {
  const ModuleSummary* root = package_root_named(context, package);
  if (!root) return std::nullopt;
  return PackageModuleRef{std::string(package), {}, root};
}

std::optional<PackageModuleRef> absolute_module(const ResolveContext& context,
                                                std::span<const std::string_view> segments) {
  if (segments.empty()) return std::nullopt;
  std::optional<PackageModuleRef> root = package_root_ref(context, segments.front());
  if (!root) return std::nullopt;
  return walk_segments(context, std::move(*root), segments.subspan(1));
}

// One walk from a name to its declaration. Each (module, name) is followed
// once: a trail that comes back to one it is following is cut there. An
// answer found without any cut below it is the same wherever the walk
// started, so it goes into the lookup's memo, whose answers every later
// walk takes; without one, into a memo of the walk's own, so that many
// trails to one module cost one visit.
struct OriginWalk {
  const ResolveContext& context;
  OriginMemo* memo = nullptr;
  std::vector<std::pair<const ModuleSummary*, std::string_view>> trail = {};
  uint32_t cuts = 0;
  std::unique_ptr<OriginMemo> own_memo = nullptr;

  void store(const ModuleSummary& module, std::string_view key, const std::optional<PackageSymbol>& answer) {
    if (!memo) {
      // The walk's own answer needs no keeping.
      if (trail.empty()) return;
      own_memo = std::make_unique<OriginMemo>();
      memo = own_memo.get();
    }
    memo->store(module, key, answer);
  }
};

// The memo of the context's library, when the walk would read what the
// memo's walks read: the context's own package is the library's.
OriginMemo* memo_for(const ResolveContext& context) {
  OriginMemo* memo = context.library.origin_memo();
  if (!memo || !context.in_package()) return memo;
  return context.library.find_package(context.package_name) == context.package_root ? memo : nullptr;
}

std::optional<PackageSymbol> origin_of(OriginWalk& walk, const PackageModuleRef& in, std::string_view key);

std::optional<PackageSymbol> origin_through_usings(OriginWalk& walk, const PackageModuleRef& in,
                                                   const std::vector<UsingSummary>& usings, std::string_view key) {
  for (const UsingSummary& entry : usings) {
    std::optional<PackageModuleRef> used = module_at_path(walk.context, in, entry.relative_level, views_of(entry.path));
    if (!used || !module_exports_name(walk.context.library, *used->module, key)) continue;
    if (std::optional<PackageSymbol> origin = origin_of(walk, *used, key)) return origin;
  }
  return std::nullopt;
}

std::optional<PackageSymbol> origin_from_module(OriginWalk& walk, const PackageModuleRef& in, std::string_view key) {
  const ModuleSummary& module = *in.module;
  bool is_macro = key.starts_with('@');
  // Methods a module writes for a function it imports (`import ..P: f`
  // then `f(x::T) = ...`) are the imported function's: the import wins over
  // the module's own record.
  auto imported = std::ranges::find_if(
      module.imports, [&](const ImportSummary& entry) { return entry.is_import && entry.name == key; });
  if (imported == module.imports.end() && module_declares(walk.context.library, module, key, is_macro))
    return PackageSymbol{in.path, std::string(key), is_macro, in.package};
  for (const ImportSummary& entry : module.imports) {
    if (entry.name != key || (imported != module.imports.end() && &entry != &*imported)) continue;
    std::optional<PackageModuleRef> source =
        module_at_path(walk.context, in, entry.relative_level, views_of(entry.path));
    // An import names where the name comes from; no other source counts.
    if (!source) return std::nullopt;
    return origin_of(walk, *source, entry.source_name);
  }
  return origin_through_usings(walk, in, module.usings, key);
}

std::optional<PackageSymbol> origin_of(OriginWalk& walk, const PackageModuleRef& in, std::string_view key) {
  std::optional<PackageSymbol> answer;
  if (walk.memo && walk.memo->find(*in.module, key, answer)) return answer;
  bool circle =
      std::ranges::any_of(walk.trail, [&](const auto& step) { return step.first == in.module && step.second == key; });
  if (circle || walk.trail.size() >= MAX_ORIGIN_STEPS) {
    ++walk.cuts;
    return std::nullopt;
  }
  uint32_t cuts_before = walk.cuts;
  walk.cuts = 0;
  walk.trail.emplace_back(in.module, key);
  answer = origin_from_module(walk, in, key);
  walk.trail.pop_back();
  if (walk.cuts == 0) walk.store(*in.module, key, answer);
  walk.cuts += cuts_before;
  return answer;
}

std::optional<PackageSymbol> origin_of(const ResolveContext& context, const PackageModuleRef& in,
                                       std::string_view key) {
  OriginWalk walk{context, memo_for(context)};
  return origin_of(walk, in, key);
}

// The package module at the scope of a file of a package.
std::optional<PackageModuleRef> package_place(const ResolveContext& context, ScopeId scope) {
  ModulePath path = package_module_path(context.model, *context.module_path, scope, context.package_root->name);
  const ModuleSummary* module = find_module_summary(*context.package_root, texts_of(path));
  if (!module) return std::nullopt;
  return PackageModuleRef{context.package_name, std::move(path), module};
}

HostPath host_path_at(const ResolveContext& context, const ScriptHost& host, ScopeId scope) {
  HostPath path = host.module_path;
  for (const Name& segment : scope_module_path(context.model, scope)) path.emplace_back(segment.view());
  return path;
}

// Whether the scripts' module takes the package in under its name:
// `using A`, `import A`, `using A: x` (which binds no A) does not.
bool host_loads_package(const HostModule& module, std::string_view package) {
  if (module.names.contains(package)) return true;
  return std::ranges::any_of(module.usings, [&](const UsingSummary& entry) {
    return entry.relative_level == 0 && entry.path.size() == 1 && entry.path.front() == package;
  });
}

// A relative path in a scripts' module leads to a package only: the
// scripts' own modules have no summary to follow names into.
std::optional<PackageModuleRef> host_relative_module(const ResolveContext& context, const ScriptHost& host,
                                                     HostPath path, uint32_t dots,
                                                     std::span<const std::string_view> segments) {
  if (dots - 1 > path.size() || segments.empty()) return std::nullopt;
  path.resize(path.size() - (dots - 1));
  auto module = host.program->modules.find(path);
  if (module == host.program->modules.end() || !host_loads_package(module->second, segments.front()))
    return std::nullopt;
  HostPath below = path;
  below.emplace_back(segments.front());
  if (host.program->modules.contains(below)) return std::nullopt;
  return absolute_module(context, segments);
}

std::optional<PackageModuleRef> host_module_at_path(const ResolveContext& context, const ScriptHost& host,
                                                    const HostPath& path, uint32_t dots,
                                                    std::span<const std::string_view> segments) {
  if (dots == 0) return absolute_module(context, segments);
  return host_relative_module(context, host, path, dots, segments);
}

template <class Answer>
bool same_answer(const std::optional<Answer>& a, const std::optional<Answer>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->package == b->package && a->path == b->path;
}

// A name of the scripts' module: the origin of the import that binds it.
// A name the scripts define themselves has none, whatever their usings
// export.
std::optional<PackageSymbol> host_name_origin(const ResolveContext& context, const ScriptHost& host,
                                              const HostPath& path, std::string_view key) {
  auto module = host.program->modules.find(path);
  if (module == host.program->modules.end()) return std::nullopt;
  for (const ImportSummary& entry : module->second.imports) {
    if (entry.name != key) continue;
    std::optional<PackageModuleRef> source =
        host_module_at_path(context, host, path, entry.relative_level, views_of(entry.path));
    if (!source) return std::nullopt;
    return origin_of(context, *source, entry.source_name);
  }
  return std::nullopt;
}

// An export of a module the scripts' module uses whole.
std::optional<PackageSymbol> host_using_origin(const ResolveContext& context, const ScriptHost& host,
                                               const HostPath& path, std::string_view key) {
  auto module = host.program->modules.find(path);
  if (module == host.program->modules.end()) return std::nullopt;
  for (const UsingSummary& entry : module->second.usings) {
    std::optional<PackageModuleRef> used =
        host_module_at_path(context, host, path, entry.relative_level, views_of(entry.path));
    if (!used || !module_exports_name(context.library, *used->module, key)) continue;
    if (std::optional<PackageSymbol> origin = origin_of(context, *used, key)) return origin;
  }
  return std::nullopt;
}

// The answer of the first host, when every host gives the same.
template <class Answer, class PerHost>
std::optional<Answer> agreed_by_hosts(const ResolveContext& context, PerHost&& per_host) {
  if (!context.hosts || context.hosts->empty()) return std::nullopt;
  std::optional<Answer> first = per_host(context.hosts->front());
  for (size_t i = 1; i < context.hosts->size(); ++i) {
    std::optional<Answer> other = per_host((*context.hosts)[i]);
    if constexpr (std::is_same_v<Answer, PackageSymbol>) {
      if (other != first) return std::nullopt;
    } else {
      if (!same_answer(other, first)) return std::nullopt;
    }
  }
  return first;
}

bool holds(uint32_t start, uint32_t end, uint32_t offset) { return start <= offset && offset <= end; }

// The whole-module using whose exports give the key at the scope, in
// resolution's order: the file's visible usings, then those of its package
// module, else the scripts' module's.
std::optional<PackageSymbol> using_export_origin(const ResolveContext& context, ScopeId scope, std::string_view key) {
  for (const ImportDecl& decl : context.model.imports) {
    if (decl.is_import || decl.names || decl.alias || decl.module_path.empty()) continue;
    if (!import_visible_from(context.model, decl.scope, scope)) continue;
    std::optional<PackageModuleRef> used =
        module_at_path_from(context, decl.scope, decl.relative_dots, decl.module_path);
    if (!used || !module_exports_name(context.library, *used->module, key)) continue;
    if (std::optional<PackageSymbol> origin = origin_of(context, *used, key)) return origin;
  }
  if (context.in_package()) {
    std::optional<PackageModuleRef> here = package_place(context, scope);
    if (!here) return std::nullopt;
    OriginWalk walk{context, memo_for(context)};
    return origin_through_usings(walk, *here, here->module->usings, key);
  }
  return agreed_by_hosts<PackageSymbol>(context, [&](const ScriptHost& host) {
    return host_using_origin(context, host, host_path_at(context, host, scope), key);
  });
}

}  // namespace

std::vector<ModelImportItem> import_items_of(const ImportDecl& decl) {
  std::vector<ModelImportItem> items;
  auto size_of = [](std::string_view key) { return static_cast<uint32_t>(key.size()); };
  if (decl.names) {
    for (const ImportedName& name : *decl.names) {
      ModelImportItem item;
      item.source = name.name.view();
      item.bound = name.alias ? name.alias->view() : item.source;
      item.source_path = decl.module_path;
      item.dots = decl.relative_dots;
      item.start = name.start;
      item.end = name.end;
      if (name.end - name.start >= size_of(item.source)) {
        item.source_start = name.alias ? name.start : name.end - size_of(item.source);
        item.source_end = item.source_start + size_of(item.source);
      }
      items.push_back(item);
    }
    return items;
  }
  if (!decl.is_import || decl.module_path.empty()) return items;
  if (decl.module_path.size() == 1 && decl.relative_dots == 0) return items;
  ModelImportItem item;
  item.source = decl.module_path.back().view();
  item.bound = decl.alias ? decl.alias->view() : item.source;
  item.source_path = std::span<const Name>(decl.module_path).first(decl.module_path.size() - 1);
  item.dots = decl.relative_dots;
  item.start = decl.start;
  item.end = decl.end;
  if (!decl.alias && decl.end - decl.start >= size_of(item.source)) {
    item.source_start = decl.end - size_of(item.source);
    item.source_end = decl.end;
  }
  items.push_back(item);
  return items;
}

const ModuleSummary* package_root_named(const ResolveContext& context, std::string_view package) {
  if (context.in_package() && context.package_name == package) return context.package_root;
  return context.library.find_package(package);
}

std::optional<PackageModuleRef> module_at_path(const ResolveContext& context, const PackageModuleRef& from,
                                               uint32_t dots, std::span<const std::string_view> segments) {
  if (dots == 0) return absolute_module(context, segments);
  if (dots - 1 > from.path.size()) return std::nullopt;
  ModulePath path(from.path.begin(), from.path.end() - (dots - 1));
  const ModuleSummary* root = package_root_named(context, from.package);
  if (!root) return std::nullopt;
  const ModuleSummary* base = find_module_summary(*root, texts_of(path));
  if (!base) return std::nullopt;
  return walk_segments(context, PackageModuleRef{from.package, std::move(path), base}, segments);
}

std::optional<PackageSymbol> origin_in_module(const ResolveContext& context, const PackageModuleRef& in,
                                              std::string_view key) {
  return origin_of(context, in, key);
}

std::optional<PackageModuleRef> module_at_path_from(const ResolveContext& context, ScopeId scope, uint32_t dots,
                                                    std::span<const Name> segments) {
  std::vector<std::string_view> views = views_of(segments);
  if (dots == 0) return absolute_module(context, views);
  if (context.in_package()) {
    std::optional<PackageModuleRef> here = package_place(context, scope);
    if (!here) return std::nullopt;
    return module_at_path(context, *here, dots, views);
  }
  return agreed_by_hosts<PackageModuleRef>(context, [&](const ScriptHost& host) {
    return host_relative_module(context, host, host_path_at(context, host, scope), dots, views);
  });
}

std::optional<PackageSymbol> import_binding_origin(const ResolveContext& context, BindingId binding) {
  const Binding& bound = context.model.bindings[binding];
  if (bound.kind != BindingKind::Import) return std::nullopt;
  for (const ImportDecl& decl : context.model.imports) {
    if (decl.scope != bound.scope) continue;
    for (const ModelImportItem& item : import_items_of(decl)) {
      if (item.bound != bound.name.view() || !holds(item.start, item.end, bound.start)) continue;
      std::optional<PackageModuleRef> source = module_at_path_from(context, decl.scope, item.dots, item.source_path);
      if (!source) return std::nullopt;
      return origin_in_module(context, *source, item.source);
    }
  }
  return std::nullopt;
}

std::optional<PackageSymbol> resolve_origin(const ResolveContext& context, std::string_view name, uint32_t offset,
                                            bool is_macro) {
  Resolution found = resolve_in_package(context, name, offset, is_macro);
  ScopeId scope = innermost_scope(context.model, offset);
  switch (found.kind) {
    case ResolutionKind::Binding: return import_binding_origin(context, found.binding);
    case ResolutionKind::ModuleGlobal: {
      if (!context.in_package()) return std::nullopt;
      const ModuleSummary* module = find_module_summary(*context.package_root, texts_of(found.module_path));
      if (!module) return std::nullopt;
      return origin_in_module(context, PackageModuleRef{context.package_name, found.module_path, module}, found.name);
    }
    case ResolutionKind::ModuleImportedName: {
      if (!context.in_package()) return std::nullopt;
      std::optional<PackageModuleRef> here = package_place(context, scope);
      if (!here) return std::nullopt;
      return origin_in_module(context, *here, found.name);
    }
    case ResolutionKind::UsingExport: return using_export_origin(context, scope, found.name);
    case ResolutionKind::HostModuleGlobal:
      return agreed_by_hosts<PackageSymbol>(context, [&](const ScriptHost& host) {
        return host_name_origin(context, host, host_path_at(context, host, scope), found.name);
      });
    default: return std::nullopt;
  }
}

}  // namespace quelm::semantic
