/*
 * Rewrites a dotted path whose first name is a constant standing for a module, putting the
 * constant's path in place of that name until the first name is no alias. The overloads taking a
 * model follow only aliases the file itself binds; those taking a context try these first and,
 * when the file leaves the name free, turn to the package module's constants and then to the
 * hosts' aliases. The text overloads convert to names, run the name overload and convert back.
 */
#include "semantic/module_alias.hpp"

#include <algorithm>

#include "semantic/lookup.hpp"
#include "semantic/module_path.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

// An alias chain deeper than this is a cycle (`const A = B; const B = A`).
constexpr int MAX_ALIAS_STEPS = 8;

// The alias that `name` is, seen from the scope.
const ModuleAlias* visible_alias(const SemanticModel& model, std::string_view name, ScopeId scope) {
  // A name found here that is bound to something other than an alias gives null, so the expansion
  // stops at it.
  std::optional<BindingId> found = lookup_visible(model, name, scope, false);
  return found ? module_alias_of(model, *found) : nullptr;
}

std::vector<std::string> texts_of(std::span<const Name> names) {
  std::vector<std::string> texts;
  texts.reserve(names.size());
  for (const Name& segment : names) texts.emplace_back(segment.view());
  return texts;
}

// The alias path of `name` among the package module's constants; null when
// the constant is none or the file is in no package.
const std::vector<std::string>* package_alias(const ResolveContext& context, std::string_view name, ScopeId scope) {
  if (!context.module_path || !context.package_root) return nullptr;
  ModulePath here = package_module_path(context.model, *context.module_path, scope, context.package_root->name);
  const ModuleSummary* module = find_module_summary(*context.package_root, texts_of(here));
  if (!module) return nullptr;
  auto found = std::ranges::find(module->globals, name, &GlobalSummary::name);
  if (found == module->globals.end() || found->alias_path.empty()) return nullptr;
  return &found->alias_path;
}

// The alias path of `name` in the scripts' modules at the scope: the one
// every host that defines the name as an alias gives; null when none does or
// two disagree.
const std::vector<std::string>* host_alias(const ResolveContext& context, std::string_view name, ScopeId scope) {
  if (!context.hosts) return nullptr;
  ModulePath below = scope_module_path(context.model, scope);
  const std::vector<std::string>* answer = nullptr;
  for (const ScriptHost& host : *context.hosts) {
    HostPath path = host.module_path;
    for (const Name& segment : below) path.emplace_back(segment.view());
    auto module = host.program->modules.find(path);
    // A host without this module, or with the module but not the alias, has no say: hosts giving
    // [WebPkg], nothing and [WebPkg] yield [WebPkg], while [WebPkg] and [Other] yield null.
    if (module == host.program->modules.end()) continue;
    auto found = std::ranges::find(module->second.aliases, name, &AliasSummary::name);
    if (found == module->second.aliases.end()) continue;
    if (answer && *answer != found->path) return nullptr;
    answer = &found->path;
  }
  return answer;
}

// The package's answer wins without being compared with the hosts', which are asked only when the
// package has none.
const std::vector<std::string>* outer_alias(const ResolveContext& context, std::string_view name, ScopeId scope) {
  if (const std::vector<std::string>* path = package_alias(context, name, scope)) return path;
  return host_alias(context, name, scope);
}

}  // namespace

const ModuleAlias* module_alias_of(const SemanticModel& model, BindingId binding) {
  auto found = std::ranges::find(model.module_aliases, binding, &ModuleAlias::binding);
  return found == model.module_aliases.end() ? nullptr : &*found;
}

std::optional<std::vector<Name>> expand_module_alias(const SemanticModel& model, std::span<const Name> path,
                                                     ScopeId scope) {
  if (path.empty() || model.module_aliases.empty()) return std::nullopt;
  std::optional<std::vector<Name>> expanded;
  std::span<const Name> current = path;
  // Success takes a further pass that finds no alias, so at most seven replacements can end in a
  // path; `const A = B; const B = A` uses up all eight passes and gives none.
  for (int step = 0; step < MAX_ALIAS_STEPS; ++step) {
    const ModuleAlias* alias = visible_alias(model, current.front().view(), scope);
    if (!alias || alias->target.empty()) return expanded;
    std::vector<Name> next = alias->target;
    // With `const S = WebPkg.Streams`, S.Stream becomes [WebPkg, Streams, Stream]. From the second
    // pass on, `current` views the storage of `expanded`, so the tail is copied before that is
    // overwritten.
    next.insert(next.end(), current.begin() + 1, current.end());
    expanded = std::move(next);
    current = *expanded;
    // The target was written where the constant is bound, so its first name is looked up from
    // there and not from the place of the read.
    scope = model.bindings[alias->binding].scope;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> expand_module_alias(const SemanticModel& model,
                                                            std::span<const std::string> path, ScopeId scope) {
  if (path.empty() || model.module_aliases.empty()) return std::nullopt;
  std::vector<Name> names(path.begin(), path.end());
  std::optional<std::vector<Name>> expanded = expand_module_alias(model, names, scope);
  if (!expanded) return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(expanded->size());
  for (const Name& segment : *expanded) texts.emplace_back(segment.view());
  return texts;
}

std::optional<std::vector<Name>> expand_module_alias(const ResolveContext& context, std::span<const Name> path,
                                                     ScopeId scope) {
  std::optional<std::vector<Name>> expanded = expand_module_alias(context.model, path, scope);
  // A first name that the file binds hides any outer alias, and a path the file's own aliases
  // expanded is returned as it stands, without trying its new first name outside.
  if (expanded || path.empty() || lookup_visible(context.model, path.front().view(), scope, false)) return expanded;
  std::vector<Name> current(path.begin(), path.end());
  for (int step = 0; step < MAX_ALIAS_STEPS; ++step) {
    const std::vector<std::string>* target = outer_alias(context, current.front().view(), scope);
    if (!target) return expanded;
    std::vector<Name> next(target->begin(), target->end());
    next.insert(next.end(), current.begin() + 1, current.end());
    current = std::move(next);
    expanded = current;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> expand_module_alias(const ResolveContext& context,
                                                            std::span<const std::string> path, ScopeId scope) {
  // There is no early return on an empty alias list here, since an outer module may still define
  // the alias.
  std::vector<Name> names(path.begin(), path.end());
  std::optional<std::vector<Name>> expanded = expand_module_alias(context, names, scope);
  if (!expanded) return std::nullopt;
  return texts_of(*expanded);
}

}  // namespace quelm::semantic
