#include "semantic/module_alias.hpp"

#include <algorithm>

#include "semantic/lookup.hpp"

namespace quelm::semantic {
namespace {

// An alias chain deeper than this is a cycle (`const A = B; const B = A`).
constexpr int MAX_ALIAS_STEPS = 8;

// The alias that `name` is, seen from the scope.
const ModuleAlias* visible_alias(const SemanticModel& model, std::string_view name, ScopeId scope) {
  std::optional<BindingId> found = lookup_visible(model, name, scope, false);
  return found ? module_alias_of(model, *found) : nullptr;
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
  for (int step = 0; step < MAX_ALIAS_STEPS; ++step) {
    const ModuleAlias* alias = visible_alias(model, current.front().view(), scope);
    if (!alias || alias->target.empty()) return expanded;
    std::vector<Name> next = alias->target;
    next.insert(next.end(), current.begin() + 1, current.end());
    expanded = std::move(next);
    current = *expanded;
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

}  // namespace quelm::semantic
