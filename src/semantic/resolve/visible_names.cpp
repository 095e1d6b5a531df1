// The names in reach at a position, for completion.

#include "semantic/visible_names.hpp"

#include <unordered_set>

#include "semantic/resolve/scope_walk.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

// The listed entries and the set of their names, which drops later
// candidates of a name already listed.
class NameList {
 public:
  // The first entry added under a name wins, so the order in which callers add their sources is
  // the order of precedence. The set takes its own copy of the name before the entry is moved.
  void add(VisibleName entry) {
    if (seen_.insert(entry.name).second) entries_.push_back(std::move(entry));
  }
  void add_all(VisibleNameKind kind, const std::string& module, const std::vector<std::string>& names) {
    for (const std::string& name : names) add(VisibleName{.kind = kind, .binding = 0, .module = module, .name = name});
  }
  // Call this last. It moves the entries out but leaves `seen_` filled, so names listed before
  // would be dropped if they were added again.
  std::vector<VisibleName> take() { return std::move(entries_); }

 private:
  std::vector<VisibleName> entries_;
  std::unordered_set<std::string> seen_;
};

// The names of the modules that the script programs including the file
// run it in, and the exports of those modules' whole-module usings.
void add_host_names(const ResolveContext& context, ScopeId scope, bool is_macro, NameList& list) {
  // The path inside this file is the same for every host, so it is computed once and appended to
  // each host's path: a host path [A] and a scope in module B look up [A, B]. Hosts whose program
  // has no such module are skipped.
  ModulePath below = scope_module_path(context.model, scope);
  for (const ScriptHost& host : *context.hosts) {
    HostPath path = host.module_path;
    for (const Name& segment : below) path.emplace_back(segment.view());
    auto module = host.program->modules.find(path);
    if (module == host.program->modules.end()) continue;
    // An empty path is the top level of the program, which is listed under the name Main.
    std::string own = path.empty() ? std::string("Main") : path.back();
    for (const std::string& name : module->second.names) {
      // Macro names are stored with their "@", so this keeps `@m` when macros are wanted and `m`
      // when they are not.
      if (name.starts_with('@') == is_macro)
        list.add(VisibleName{.kind = VisibleNameKind::ModuleMember, .binding = 0, .module = own, .name = name});
    }
    for (const UsingSummary& entry : module->second.usings) {
      std::optional<UsingModule> target = resolve_using_entry(context.library, entry);
      if (target)
        list.add_all(VisibleNameKind::UsingMember, entry.path.back(), exported_names(*target->module, is_macro));
    }
  }
}

}  // namespace

// The walk runs from the inner scope outwards, newest binding first, so the first binding met for
// a name is the one that shadows the others. The visitor returns false to keep the walk going
// through the global scope.
std::vector<BindingId> visible_bindings_at(const SemanticModel& model, uint32_t offset) {
  std::vector<BindingId> ids;
  std::unordered_set<std::string_view> seen;
  walk_visible_bindings(model, innermost_scope(model, offset), [&](BindingId id) {
    if (seen.insert(model.bindings[id].name.view()).second) ids.push_back(id);
    return false;
  });
  return ids;
}

// Sources are added from nearest to farthest: bindings, the module's own names, script hosts,
// usings, then Base and Core. Since `NameList` keeps the first entry of a name, moving a block
// changes which source a repeated name is credited to.
std::vector<VisibleName> visible_names(const ResolveContext& context, uint32_t offset, bool is_macro) {
  const SemanticModel& model = context.model;
  ScopeId scope = innermost_scope(model, offset);
  NameList list;
  walk_visible_bindings(model, scope, [&](BindingId id) {
    if (auto name = binding_lookup_name(model.bindings[id], is_macro)) {
      list.add(VisibleName{.kind = VisibleNameKind::Binding, .binding = id, .module = {}, .name = std::move(*name)});
    }
    return false;
  });
  // Stays null when the file has no package context or its module has no summary; the blocks below
  // that read it are then skipped.
  const ModuleSummary* module = nullptr;
  if (context.module_path && context.package_root) {
    ModulePath path = package_module_path(model, *context.module_path, scope, context.package_root->name);
    module = find_module_summary(*context.package_root, path_texts(path));
  }
  if (module) {
    list.add_all(VisibleNameKind::ModuleMember, module->name, declared_names(*module, is_macro));
    list.add_all(VisibleNameKind::ModuleMember, module->name, imported_names_of(*module, is_macro));
  }
  // `add_host_names` dereferences `hosts` without a check, so the test belongs here.
  if (context.hosts) add_host_names(context, scope, is_macro, list);
  for (const ImportDecl& decl : model.imports) {
    std::optional<UsingModule> target = resolve_import_path(model, context.library, decl, scope);
    if (!target) continue;
    list.add_all(VisibleNameKind::UsingMember, std::string(decl.module_path.back().view()),
                 exported_names(*target->module, is_macro));
  }
  // Usings recorded in the module's summary come after those of this file's model, so a name
  // offered by both keeps the entry from this file.
  if (module) {
    for (const UsingSummary& entry : module->usings) {
      std::optional<UsingModule> target = resolve_using_entry(context.library, entry);
      if (target)
        list.add_all(VisibleNameKind::UsingMember, entry.path.back(), exported_names(*target->module, is_macro));
    }
  }
  for (std::string builtin : {"Base", "Core"}) {
    const ModuleSummary* root = context.library.find_package(builtin);
    if (root) list.add_all(VisibleNameKind::BuiltinMember, builtin, exported_names(*root, is_macro));
  }
  return list.take();
}

}  // namespace quelm::semantic
