/*
 * Keeps an open-addressed hash table from scope and name to the last binding added for that pair.
 * Slots hold ids, not names, so each call must pass the list those ids index. Adding the same pair
 * again replaces its id, so the order of `add` calls decides which binding is newest.
 */
#include "semantic/builder/binding_index.hpp"

#include "semantic/builder/name_table.hpp"

namespace quelm::semantic {

// The `+ 1` keeps scope 0 from leaving the hash unmixed.
uint32_t BindingIndex::slot_key(uint32_t name_hash, ScopeId scope) {
  // A multiplicative mix, so that one name in neighbouring scopes lands apart.
  return name_hash ^ (scope + 1) * 0x9E3779B9u;
}

size_t BindingIndex::find(const std::vector<Binding>& bindings, uint32_t key, ScopeId scope,
                          std::string_view name) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = key & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.binding == EMPTY) return i;
    if (slot.key != key) continue;
    const Binding& binding = bindings[slot.binding];
    if (binding.scope == scope && binding.name == name) return i;
  }
}

void BindingIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, EMPTY});
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.binding == EMPTY) continue;
    size_t i = slot.key & mask;
    while (slots_[i].binding != EMPTY) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void BindingIndex::add(const std::vector<Binding>& bindings, BindingId id) {
  // At least half the slots stay free, so the probe in `find` ends: at 32 used of 64 the next call
  // grows to 128, even if it only replaces a binding.
  if (2 * (used_ + 1) > slots_.size()) grow();
  const Binding& binding = bindings[id];
  uint32_t key = slot_key(hash_name(binding.name), binding.scope);
  Slot& slot = slots_[find(bindings, key, binding.scope, binding.name)];
  if (slot.binding == EMPTY) ++used_;
  slot = Slot{key, id};
}

std::optional<BindingId> BindingIndex::newest(const std::vector<Binding>& bindings, ScopeId scope,
                                              std::string_view name, uint32_t name_hash) const {
  // `find` needs at least one slot, and none exist before the first `add`.
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[find(bindings, slot_key(name_hash, scope), scope, name)];
  if (slot.binding == EMPTY) return std::nullopt;
  return slot.binding;
}

}  // namespace quelm::semantic
