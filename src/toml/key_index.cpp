/*
 * Implements linear probing over a power-of-two slot array. insert grows the array before placing,
 * so place can count on finding an empty slot.
 */
#include "toml/key_index.hpp"

#include <functional>

namespace quelm::toml {

uint32_t KeyIndex::hash_of(uint32_t table, std::string_view key) {
  uint64_t h = std::hash<std::string_view>{}(key);
  // The added 1 keeps table 0 from leaving the key hash unchanged.
  h ^= (static_cast<uint64_t>(table) + 1) * 0x9E3779B97F4A7C15ULL;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

void KeyIndex::place(Slot slot) {
  size_t mask = slots_.size() - 1;
  size_t i = slot.hash & mask;
  while (slots_[i].entry_plus_one != 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

void KeyIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  for (const Slot& slot : old)
    if (slot.entry_plus_one != 0) place(slot);
}

void KeyIndex::reserve(size_t count) {
  // Doubling from 64 keeps the size a power of two, as the probe mask requires: 100 keys need 200
  // slots and get 256.
  size_t wanted = 64;
  while (wanted < count * 2) wanted *= 2;
  if (wanted <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(wanted, Slot{});
  for (const Slot& slot : old)
    if (slot.entry_plus_one != 0) place(slot);
}

void KeyIndex::insert(uint32_t table, std::string_view key, uint32_t entry) {
  // Kept at most half full, so probe runs stay short.
  if ((used_ + 1) * 2 > slots_.size()) grow();
  place(Slot{entry + 1, hash_of(table, key)});
  ++used_;
}

}  // namespace quelm::toml
