// Lookups over module summaries.

#include "semantic/summary_lookups.hpp"

#include <algorithm>

#include "semantic/module_name_facts.hpp"
#include "semantic/module_path.hpp"

namespace quelm::semantic {
namespace {

// The leading `@` is what tells macros apart in lists that mix both sorts of names. An empty name
// is not a macro.
bool is_macro_name(std::string_view name) { return name.starts_with('@'); }

// Works for any record type with a `name` member. It scans the whole list, which is why the
// overloads that take a library ask for prepared facts first.
template <class Records>
bool any_named(const Records& records, std::string_view name) {
  return std::any_of(records.begin(), records.end(), [name](const auto& record) { return record.name == name; });
}

// The module at a path of segments of any text type (the model's names or
// the summaries' strings), so that neither is copied into the other.
template <class Segment>
const ModuleSummary* module_at(const ModuleSummary& root, std::span<const Segment> path) {
  // An empty path gives the root itself. If two submodules share a name, the first is taken. The
  // result points into the root's tree, so it is valid only while that tree lives unchanged.
  const ModuleSummary* current = &root;
  for (const Segment& segment : path) {
    const auto& submodules = current->submodules;
    auto found = std::find_if(submodules.begin(), submodules.end(), [&segment](const ModuleSummary& submodule) {
      return submodule.name == std::string_view(segment);
    });
    if (found == submodules.end()) return nullptr;
    current = &*found;
  }
  return current;
}

// A `using` of a whole module that cannot be followed.
template <class Segment>
bool is_unknown_using(uint32_t relative_level, std::span<const Segment> path, const LibraryLookup& library) {
  // A relative path has no meaning without the place it is written in, so it counts as unknown
  // here; callers that know the place handle it before.
  if (relative_level > 0 || path.empty()) return true;
  // The first segment names the package and the rest a module below it: `using Foo.Bar` looks up
  // Foo, then Bar inside it. A missing submodule makes the `using` unknown just as a missing
  // package does.
  const ModuleSummary* package = library.find_package(std::string_view(path.front()));
  return !package || !module_at(*package, path.subspan(1));
}

// The module of the host that code of the file at `scope` lives in, as a
// path below the host's root.
std::vector<std::string> host_path_at(const SemanticModel& model, const HostContext& host, ScopeId scope) {
  // Joins two parts: the module the file is included into, then the modules opened inside the file
  // around `scope`.
  std::vector<std::string> path(host.module_path.begin(), host.module_path.end());
  ModulePath own = scope_module_path(model, scope);
  // The entry file's `module P` is the root itself.
  auto first = own.begin();
  // With the root P and an entry file holding `module P` and inside it `module A`, the file's own
  // path is [P, A] and the result [A]. The empty-path test matters: in a file included into a
  // submodule, a nested `module P` is a module of its own and is kept.
  if (path.empty() && first != own.end() && first->view() == host.root.name) ++first;
  for (; first != own.end(); ++first) path.emplace_back(first->view());
  return path;
}

// Whether a `using` of the module brings exactly the names its summary
// exports, which name resolution follows: it is a module of the package
// whose code builds no names unseen (`eval`, computed includes, names its
// top level evaluates).
bool exports_known(const ModuleSummary* module) {
  // A null module, meaning a target that was not found, gives false, so callers can pass a
  // lookup's result straight in.
  return module && !module->computed_names && !module->runs_dynamic_code && !module_re_exports(*module);
}

// With a host, a relative `using` of the file is followed as one of the
// module it is written in.
bool file_has_unknown_using(const SemanticModel& model, const LibraryLookup& library,
                            const std::optional<HostContext>& host) {
  for (const ImportDecl& decl : model.imports) {
    // An `import`, or a `using` that lists its names, says itself what it brings in. Only a
    // `using` of a whole module can add names unseen.
    if (decl.is_import || decl.names) continue;
    if (decl.relative_dots > 0 && host) {
      UsingSummary entry{decl.relative_dots, {}};
      for (const Name& segment : decl.module_path) entry.path.emplace_back(segment.view());
      std::vector<std::string> site = host_path_at(model, *host, decl.scope);
      // The target must be found and its exports fully known. The `continue` below then skips the
      // library check, which would report a relative path as unknown regardless.
      if (!exports_known(relative_using_target(HostContext{host->root, site}, entry))) return true;
      continue;
    }
    if (is_unknown_using(decl.relative_dots, std::span<const Name>(decl.module_path), library)) return true;
  }
  return false;
}

// The module paths the file's code lives in: its own, then one per module
// scope, each once.
std::vector<std::vector<std::string>> host_module_paths(const SemanticModel& model, const HostContext& host) {
  std::vector<std::vector<std::string>> paths;
  // The file's own path goes in first, so the list is not empty even for a file without a
  // `module`. In an entry file that opens with `module P`, the module scope yields the root's
  // empty path again, and the search below drops it.
  paths.emplace_back(host.module_path.begin(), host.module_path.end());
  for (ScopeId scope = 0; scope < model.scopes.size(); ++scope) {
    if (model.scopes[scope].kind != ScopeKind::Module) continue;
    std::vector<std::string> path = host_path_at(model, host, scope);
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  }
  return paths;
}

void filtered_names(std::vector<std::string>& out, std::string_view name, bool macros) {
  // Compares two booleans: with `macros` true the names with `@` pass, with false those without.
  if (is_macro_name(name) == macros) out.emplace_back(name);
}

}  // namespace

// `name` must come without its `@`: "show" becomes "@show" for a macro lookup, while a name that
// already has one would get a second.
std::string lookup_key(std::string_view name, bool macro_lookup) {
  std::string key = macro_lookup ? "@" : "";
  key += name;
  return key;
}

// Macros come in two spellings: one defined in the file is bound without `@`, an imported one with
// it. So the sign is added for the first and left alone for the second. nullopt means that the
// binding belongs to the other kind of lookup.
std::optional<std::string> binding_lookup_name(const Binding& binding, bool macro_lookup) {
  bool imported_macro = binding.kind == BindingKind::Import && is_macro_name(binding.name);
  if (macro_lookup) {
    if (binding.kind == BindingKind::Macro) return lookup_key(binding.name, true);
    if (imported_macro) return std::string(binding.name.view());
    return std::nullopt;
  }
  if (binding.kind == BindingKind::Macro || imported_macro) return std::nullopt;
  return std::string(binding.name.view());
}

// Gives the same answer as comparing `key` with the result of `binding_lookup_name`, but builds no
// string. The two must be changed together.
bool binding_answers_to(const Binding& binding, std::string_view key, bool macro_lookup) {
  std::string_view name = binding.name.view();
  bool imported_macro = binding.kind == BindingKind::Import && is_macro_name(name);
  if (macro_lookup && binding.kind == BindingKind::Macro) {
    // The length test comes first, so an empty key is refused before `front` reads from it. For
    // the name "show", the key "@show" has 5 characters against 4 and matches.
    return key.size() == name.size() + 1 && key.front() == '@' && key.substr(1) == name;
  }
  // What is left are names spelled like the key. An imported macro answers to macro lookups alone,
  // and other bindings to plain lookups alone.
  if (macro_lookup != imported_macro || binding.kind == BindingKind::Macro) return false;
  return key == name;
}

const ModuleSummary* find_module_summary(const ModuleSummary& root, std::span<const std::string> path) {
  return module_at(root, path);
}

// Counts every function record, even one such as `Base.show(x) = ...` that adds a method to
// another module's function. Use `module_binds` to ask whether the name belongs to the module.
bool module_declares(const ModuleSummary& summary, std::string_view key, bool macro_lookup) {
  if (macro_lookup) return any_named(summary.macros, key);
  return any_named(summary.functions, key) || any_named(summary.types, key) || any_named(summary.globals, key);
}

bool module_owns_function(const ModuleSummary& summary, std::string_view name) {
  // `f(x) = ...` and, inside module M, `M.f(x) = ...` are M's own.
  return std::any_of(summary.functions.begin(), summary.functions.end(), [&](const FunctionSummary& function) {
    if (function.name != name) return false;
    // `Base.show(x) = ...` has the qualifier [Base] and does not count inside M. A longer
    // qualifier such as [A, M] does not count either, even if it ends in the module's name.
    return !function.qualifier || (function.qualifier->size() == 1 && function.qualifier->front() == summary.name);
  });
}

// Stricter than `module_declares` for functions, which must be the module's own, and wider in that
// submodule names count as well.
bool module_binds(const ModuleSummary& summary, std::string_view key, bool macro_lookup) {
  if (macro_lookup) return any_named(summary.macros, key);
  return module_owns_function(summary, key) || any_named(summary.types, key) || any_named(summary.globals, key) ||
         any_named(summary.submodules, key);
}

bool module_exports_name(const ModuleSummary& summary, std::string_view key) {
  return std::any_of(summary.names.begin(), summary.names.end(),
                     [key](const NameEntry& entry) { return !entry.public_only && entry.name == key; });
}

// Looks at the recorded names only. What a `using` of a whole module brings in is not considered.
bool module_imports_name(const ModuleSummary& summary, std::string_view key) {
  return std::find(summary.imported_names.begin(), summary.imported_names.end(), key) != summary.imported_names.end();
}

// Answers from the library's prepared facts if it has them for this module, else by scanning the
// lists. Both ways must agree, so a change to the scanning form needs the same change in the
// flags.
bool module_declares(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key,
                     bool macro_lookup) {
  const ModuleNameFacts* facts = library.module_facts(summary);
  if (!facts) return module_declares(summary, key, macro_lookup);
  return facts->of(key) & (macro_lookup ? NAME_MACRO : NAME_FUNCTION | NAME_TYPE_OR_GLOBAL);
}

bool module_binds(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key, bool macro_lookup) {
  const ModuleNameFacts* facts = library.module_facts(summary);
  if (!facts) return module_binds(summary, key, macro_lookup);
  // NAME_OWN_FUNCTION stands here where `module_declares` tests NAME_FUNCTION, so methods added to
  // other modules' functions stay out.
  return facts->of(key) & (macro_lookup ? NAME_MACRO : NAME_OWN_FUNCTION | NAME_TYPE_OR_GLOBAL | NAME_SUBMODULE);
}

bool module_exports_name(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key) {
  const ModuleNameFacts* facts = library.module_facts(summary);
  return facts ? (facts->of(key) & NAME_EXPORTED) != 0 : module_exports_name(summary, key);
}

bool module_imports_name(const LibraryLookup& library, const ModuleSummary& summary, std::string_view key) {
  const ModuleNameFacts* facts = library.module_facts(summary);
  return facts ? (facts->of(key) & NAME_IMPORTED) != 0 : module_imports_name(summary, key);
}

// Judged by name alone: importing `@reexport`, or a `using` whose path ends in Reexport, is
// enough, whether or not the macro is then used. This errs towards calling a module's exports
// unknown.
bool module_re_exports(const ModuleSummary& summary) {
  auto is_reexport = [](std::string_view name) { return name == "@reexport" || name == "Reexport"; };
  return std::ranges::any_of(summary.imported_names, is_reexport) ||
         std::ranges::any_of(summary.usings, [&](const UsingSummary& entry) {
           return !entry.path.empty() && is_reexport(entry.path.back());
         });
}

// Searches types, globals and submodule names through the whole tree, but not functions or macros.
// The name of `summary` itself is not compared.
bool module_tree_declares(const ModuleSummary& summary, std::string_view name) {
  if (any_named(summary.types, name) || any_named(summary.globals, name) || any_named(summary.submodules, name)) {
    return true;
  }
  return std::any_of(summary.submodules.begin(), summary.submodules.end(),
                     [name](const ModuleSummary& submodule) { return module_tree_declares(submodule, name); });
}

bool is_vararg_type(const TypeExpr& type) {
  const TypeExpr* head = &type;
  // Steps from an applied type to its base, so `Vararg`, `Vararg{Int}` and `Core.Vararg{Int, 3}`
  // are all recognized by the last segment of the path.
  if (const auto* applied = std::get_if<TypeApplied>(&type.value)) head = &*applied->base;
  const auto* path = std::get_if<TypePath>(&head->value);
  return path && !path->segments.empty() && path->segments.back() == "Vararg";
}

// Names may repeat, for instance when a function and a type share one, and functions that extend
// another module are included.
std::vector<std::string> declared_names(const ModuleSummary& summary, bool macros) {
  std::vector<std::string> names;
  if (macros) {
    for (const MacroSummary& macro : summary.macros) names.push_back(macro.name);
    return names;
  }
  for (const FunctionSummary& function : summary.functions) names.push_back(function.name);
  for (const TypeSummary& type : summary.types) names.push_back(type.name);
  for (const GlobalSummary& global : summary.globals) names.push_back(global.name);
  return names;
}

std::vector<std::string> exported_names(const ModuleSummary& summary, bool macros) {
  std::vector<std::string> names;
  for (const NameEntry& entry : summary.names) {
    if (!entry.public_only) filtered_names(names, entry.name, macros);
  }
  return names;
}

std::vector<std::string> imported_names_of(const ModuleSummary& summary, bool macros) {
  std::vector<std::string> names;
  for (const std::string& name : summary.imported_names) filtered_names(names, name, macros);
  return names;
}

// Appends to `out` without clearing it, a module's own functions before those of its submodules.
// The pointers refer into `summary`, which must outlive them.
void collect_methods_named(const ModuleSummary& summary, std::span<const std::string> qualifier, std::string_view name,
                           std::vector<const FunctionSummary*>& out) {
  for (const FunctionSummary& function : summary.functions) {
    // The qualifier must match in full: [Base] finds `Base.show` but not `A.Base.show`. Functions
    // without a qualifier are passed over, even when an empty one is asked for.
    if (function.name == name && function.qualifier && std::ranges::equal(*function.qualifier, qualifier)) {
      out.push_back(&function);
    }
  }
  for (const ModuleSummary& submodule : summary.submodules) collect_methods_named(submodule, qualifier, name, out);
}

const ModuleSummary* relative_using_target(const HostContext& site, const UsingSummary& entry) {
  if (entry.relative_level == 0 || entry.path.empty()) return nullptr;
  // One dot means the module itself, so the climb is one less than the level. At the site [A, B],
  // level 2 climbs 1 and starts from [A]. The zero test above keeps this unsigned subtraction from
  // wrapping.
  size_t up = entry.relative_level - 1;
  // More dots than there are modules above would leave the root, and `first` below needs a count
  // within the path.
  if (up > site.module_path.size()) return nullptr;
  const ModuleSummary* from = find_module_summary(site.root, site.module_path.first(site.module_path.size() - up));
  if (!from) return nullptr;
  std::span<const std::string> path(entry.path);
  // A submodule is tried before the module's own name, so an inner module that shares its parent's
  // name wins. Otherwise the path may begin with the module itself: from P, [P, X] gives X below
  // P, and [P] alone gives P.
  if (const ModuleSummary* inner = module_at(*from, path)) return inner;
  if (from->name.empty() || path.front() != from->name) return nullptr;
  return module_at(*from, path.subspan(1));
}

// Checks the file's own `using` lines first, then those its host records for the modules the code
// lives in, which may stand in other files. Without a host, the file's lines are all there is to
// judge by.
bool has_unknown_imports(const SemanticModel& model, const LibraryLookup& library,
                         const std::optional<HostContext>& host) {
  if (file_has_unknown_using(model, library, host)) return true;
  if (!host) return false;
  for (const std::vector<std::string>& path : host_module_paths(model, *host)) {
    const ModuleSummary* module = find_module_summary(host->root, path);
    // A module that the host's summary does not hold has no `using` list to check; it is skipped
    // and does not by itself make the answer true.
    if (!module) continue;
    for (const UsingSummary& used : module->usings) {
      // A relative `using` is resolved from the module that holds it, and its target's exports
      // must be known. An absolute one has just to be found in the library.
      bool unknown = used.relative_level > 0
                         ? !exports_known(relative_using_target(HostContext{host->root, path}, used))
                         : is_unknown_using(used.relative_level, std::span<const std::string>(used.path), library);
      if (unknown) return true;
    }
  }
  return false;
}

}  // namespace quelm::semantic
