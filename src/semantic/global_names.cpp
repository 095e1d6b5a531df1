/*
 * Finds the bindings of a global scope by name in one sorted vector. The constructor gathers the
 * entries of the global scopes and sorts them, and a lookup narrows them by binary search to one
 * scope and name hash.
 */
#include "semantic/global_names.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "semantic/model.hpp"

namespace quelm::semantic {

namespace {

uint64_t global_name_hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

GlobalNameIndex::GlobalNameIndex(std::span<const Scope> scopes, std::span<const Binding> bindings)
    : scope_count_(scopes.size()), binding_count_(bindings.size()) {
  for (ScopeId scope = 0; scope < scopes.size(); ++scope) {
    if (!is_global_scope(scopes[scope].kind)) continue;
    for (BindingId id : scopes[scope].bindings)
      entries_.push_back({global_name_hash(bindings[id].name.view()), scope, id});
  }
  // The ids are swapped between the two tuples to sort them downwards: ids 4 and 9 under one scope
  // and hash come out as 9, 4, the order visit_named relies on.
  std::ranges::sort(entries_, [](const Entry& a, const Entry& b) {
    return std::tie(a.scope, a.hash, b.id) < std::tie(b.scope, b.hash, a.id);
  });
}

std::pair<const GlobalNameIndex::Entry*, const GlobalNameIndex::Entry*> GlobalNameIndex::entries_named(
    ScopeId scope, std::string_view name) const {
  auto key = [](const Entry& entry) { return std::pair(entry.scope, entry.hash); };
  // The key must stay a prefix of the sort order, or the binary search would miss entries.
  auto [first, last] = std::ranges::equal_range(entries_, std::pair(scope, global_name_hash(name)), {}, key);
  return {std::to_address(first), std::to_address(last)};
}

}  // namespace quelm::semantic
