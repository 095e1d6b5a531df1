#include "query/storage/tables.hpp"

#include "common/invariant.hpp"

namespace quelm::query::detail {

bool InputTable::changed_after(Context&, uint32_t, Revision since) { return created_at > since; }

bool FieldTable::changed_after(Context&, uint32_t key, Revision since) { return slots[key].changed_at > since; }

InternTable::~InternTable() {
  for (uint32_t index = 0; index < count_; ++index) interner_.destroy(*values_.find(index));
}

bool InternTable::changed_after(Context&, uint32_t, Revision) {
  invariant_failed("an interned value was recorded as a read");
}

uint32_t InternTable::intern(size_t hash, void* value) {
  std::lock_guard lock(mutex_);
  auto [first, last] = by_hash_.equal_range(hash);
  for (auto it = first; it != last; ++it)
    if (interner_.equal(*values_.find(it->second), value)) return it->second;
  require(count_ != UINT32_MAX, "an interner ran out of ids");
  uint32_t index = count_;
  values_.at(index) = interner_.take(value);
  by_hash_.emplace(hash, index);
  ++count_;
  return index;
}

const void* InternTable::lookup(uint32_t index) const {
  const void* const* value = values_.find(index);
  require(value != nullptr && *value != nullptr, "an interned id that was never given out");
  return *value;
}

}  // namespace quelm::query::detail
