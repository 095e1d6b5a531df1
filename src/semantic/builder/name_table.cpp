#include "semantic/builder/name_table.hpp"

#include <cstring>
#include <utility>

namespace quelm::semantic {

// Names are short: eight bytes at a time, then the rest, each step mixed
// by a multiply and a shift.
uint32_t hash_name(std::string_view text) {
  uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
    hash ^= hash >> 31;
  }
  // The last 1 to 7 bytes, read as two overlapping words of four, or as
  // the first, middle and last byte; the size is in the hash already.
  const char* rest = text.data() + i;
  size_t left = text.size() - i;
  uint64_t tail = 0;
  if (left >= 4) {
    uint32_t low;
    uint32_t high;
    std::memcpy(&low, rest, 4);
    std::memcpy(&high, rest + left - 4, 4);
    tail = uint64_t(high) << 32 | low;
  } else if (left > 0) {
    tail = uint64_t(uint8_t(rest[0])) << 16 | uint64_t(uint8_t(rest[left / 2])) << 8 | uint8_t(rest[left - 1]);
  }
  hash = (hash ^ tail) * 0x94D049BB133111EBu;
  return static_cast<uint32_t>(hash ^ hash >> 32);
}

Name NameTable::name(std::string_view text) {
  if (text.size() <= Name::INLINE_CAPACITY) return Name(text);
  if (2 * (used_ + 1) > slots_.size()) grow();
  uint32_t hash = hash_name(text);
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.name.empty()) {
      slot = Slot{Name(text), hash};
      ++used_;
      return slot.name;
    }
    if (slot.hash == hash && slot.name == text) return slot.name;
  }
}

void NameTable::grow() {
  size_t size = slots_.empty() ? 64 : slots_.size() * 2;
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
  size_t mask = slots_.size() - 1;
  for (Slot& slot : old) {
    if (slot.name.empty()) continue;
    size_t i = slot.hash & mask;
    while (!slots_[i].name.empty()) i = (i + 1) & mask;
    slots_[i] = std::move(slot);
  }
}

}  // namespace quelm::semantic
