#pragma once
// The newest binding of each name in each scope of a build under way. A
// lookup costs one probe for each scope on its chain instead of a scan of
// each scope's list, which for the root scope of a large file holds
// hundreds of names. It answers exactly as that scan of a scope's list from
// its newest binding does.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "semantic/model.hpp"

namespace quelm::semantic {

class BindingIndex {
 public:
  // Takes `bindings[id]` as the newest binding of its name in its scope.
  void add(const std::vector<Binding>& bindings, BindingId id);

  // Notes that the build binds a name of this hash somewhere.
  void note_bound(uint32_t name_hash) { bound_[bit_word(name_hash)] |= bit(name_hash); }
  // False when no binding of the build has a name of this hash, so a lookup
  // of `println` or `+` in a file that never binds them stops here.
  bool may_be_bound(uint32_t name_hash) const { return (bound_[bit_word(name_hash)] & bit(name_hash)) != 0; }

  // The newest binding of `name` in `scope`; `name_hash` is hash_name(name)
  // (name_table.hpp).
  std::optional<BindingId> newest(const std::vector<Binding>& bindings, ScopeId scope, std::string_view name,
                                  uint32_t name_hash) const;

 private:
  // Open addressing with linear probing; a slot holds the binding, whose
  // record holds the scope and the name that the probe compares.
  struct Slot {
    uint32_t key;
    BindingId binding;
  };
  static constexpr BindingId EMPTY = UINT32_MAX;

  static uint32_t slot_key(uint32_t name_hash, ScopeId scope);
  // The slot of this scope and name, or the empty slot where it would go.
  size_t find(const std::vector<Binding>& bindings, uint32_t key, ScopeId scope, std::string_view name) const;
  void grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;

  // One bit for each hash modulo 2^15: 4 KiB, little next to a build.
  static constexpr uint32_t BOUND_BITS = 1u << 15;
  static size_t bit_word(uint32_t name_hash) { return (name_hash % BOUND_BITS) / 64; }
  static uint64_t bit(uint32_t name_hash) { return uint64_t(1) << (name_hash % 64); }
  std::array<uint64_t, BOUND_BITS / 64> bound_{};
};

}  // namespace quelm::semantic
