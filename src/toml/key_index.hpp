#pragma once
// The lookup of a key within a table while a document is being built: one
// open-addressing hash table for the whole document, keyed by (table, key),
// so finding duplicates costs no allocation per table or per key.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quelm::toml {

class KeyIndex {
 public:
  // `key_of(entry)` and `owner_of(entry)` give the key text and the table of
  // an entry number that was added before.
  template <class KeyOf, class OwnerOf>
  std::optional<uint32_t> find(uint32_t table, std::string_view key, const KeyOf& key_of,
                               const OwnerOf& owner_of) const {
    if (slots_.empty()) return std::nullopt;
    uint32_t hash = hash_of(table, key);
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.entry_plus_one == 0) return std::nullopt;
      uint32_t entry = slot.entry_plus_one - 1;
      if (slot.hash == hash && owner_of(entry) == table && key_of(entry) == key) return entry;
    }
  }

  // Makes room for `count` keys without growing.
  void reserve(size_t count);

  // Records `entry` as the entry of (table, key); the key must be new.
  void insert(uint32_t table, std::string_view key, uint32_t entry);

 private:
  struct Slot {
    uint32_t entry_plus_one = 0;
    uint32_t hash = 0;
  };

  static uint32_t hash_of(uint32_t table, std::string_view key);
  void grow();
  void place(Slot slot);

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace quelm::toml
