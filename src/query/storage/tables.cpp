/*
 * Decides whether a recorded read is stale by comparing revisions, and gives equal interned values
 * one id. Interning probes a hash table whose slots lead by id to the stored hash and value. A
 * mutex covers both the probe and the insertion, so two threads cannot give one value two ids.
 */
#include "query/storage/tables.hpp"

#include <algorithm>

#include "common/invariant.hpp"

namespace quelm::query::detail {

bool InputTable::changed_after(Context&, uint32_t, Revision since) { return created_at > since; }

// A change made in `since` itself does not count.
bool FieldTable::changed_after(Context&, uint32_t key, Revision since) { return slots[key].changed_at > since; }

InternTable::~InternTable() {
  for (uint32_t index = 0; index < count_; ++index) interner_.destroy(*values_.find(index));
}

bool InternTable::changed_after(Context&, uint32_t, Revision) {
  invariant_failed("an interned value was recorded as a read");
}

namespace {

// Spreads weak hashes (the identity of std::hash<int>) over the slots.
size_t spread(size_t hash) {
  hash ^= hash >> 31;
  hash *= 0x9E3779B97F4A7C15ULL;
  return hash ^ (hash >> 29);
}

}  // namespace

uint32_t InternTable::intern(size_t hash, void* value) {
  std::lock_guard lock(mutex_);
  // Growing first keeps a free slot for the probe loop to stop at: with 64 slots, a call made at
  // 32 values doubles them to 128.
  if (slots_.size() < 2 * (size_t{count_} + 1)) grow();
  size_t mask = slots_.size() - 1;
  size_t place = spread(hash) & mask;
  for (; slots_[place] != 0; place = (place + 1) & mask) {
    uint32_t id = slots_[place] - 1;
    if (hashes_[id] == hash && interner_.equal(*values_.find(id), value)) return id;
  }
  require(count_ != UINT32_MAX - 1, "an interner ran out of ids");
  uint32_t id = count_;
  values_.at(id) = interner_.take(value);
  hashes_.push_back(hash);
  slots_[place] = id + 1;
  ++count_;
  return id;
}

void InternTable::grow() {
  std::vector<uint32_t> slots(std::max<size_t>(64, slots_.size() * 2), 0);
  size_t mask = slots.size() - 1;
  for (uint32_t id = 0; id < count_; ++id) {
    size_t place = spread(hashes_[id]) & mask;
    while (slots[place] != 0) place = (place + 1) & mask;
    slots[place] = id + 1;
  }
  slots_ = std::move(slots);
}

const void* InternTable::lookup(uint32_t index) const {
  const void* const* value = values_.find(index);
  // Elements of a made segment start out null: after one value, id 5 finds a null element and id
  // 16 no segment.
  require(value != nullptr && *value != nullptr, "an interned id that was never given out");
  return *value;
}

}  // namespace quelm::query::detail
