#pragma once
// The engine's table of each ingredient: inputs (their count and, for a
// singleton, when it appeared), fields (value, change revision, durability per
// input), interned values, and memos (per key: value, reads, revisions and the
// claim of the handle running or checking it).
//
// Input and field tables change only under exclusive access, when no
// snapshot exists, so readers take no lock. Memo slots are reached from every
// handle at once: their fields are guarded by the slot's lock, except the
// reads, which only the claim holder touches.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "query/handle.hpp"
#include "query/interner.hpp"
#include "query/revision.hpp"
#include "query/storage/segmented_array.hpp"
#include "query/storage/slot_lock.hpp"
#include "query/tracked.hpp"

namespace quelm::query::detail {

struct Context;

// One recorded read: an ingredient (a field, an input kind's singleton, a
// query) and a key.
struct Read {
  uint32_t ingredient;
  uint32_t key;
  friend bool operator==(Read, Read) = default;
};

class Table {
 public:
  virtual ~Table() = default;
  // Whether what `read` saw may have changed after revision `since`. For a
  // memo this brings it up to date first (which may run its body).
  virtual bool changed_after(Context& context, uint32_t key, Revision since) = 0;
};

class InputTable final : public Table {
 public:
  bool changed_after(Context& context, uint32_t key, Revision since) override;

  uint32_t count = 0;
  bool singleton = false;
  // The revision that created the singleton.
  Revision created_at = 0;
};

struct FieldSlot {
  std::shared_ptr<const void> value;
  Revision changed_at = 0;
  Durability durability = Durability::Low;
};

class FieldTable final : public Table {
 public:
  bool changed_after(Context& context, uint32_t key, Revision since) override;

  // Indexed by input id; an empty value is a field never set.
  std::vector<FieldSlot> slots;
};

class InternTable final : public Table {
 public:
  explicit InternTable(const InternerBase& interner) : interner_(interner) {}
  ~InternTable() override;
  bool changed_after(Context& context, uint32_t key, Revision since) override;

  uint32_t intern(size_t hash, void* value);
  const void* lookup(uint32_t index) const;

 private:
  void grow();

  const InternerBase& interner_;
  std::mutex mutex_;
  // Open addressing over the values' hashes: a slot holds an id + 1, 0 is
  // free; at most half the slots are used.
  std::vector<uint32_t> slots_;
  std::vector<size_t> hashes_;  // by id
  uint32_t count_ = 0;
  SegmentedArray<const void*> values_;
};

struct MemoSlot {
  SlotLock lock;
  uint32_t claimed_by = 0;  // the handle running or checking the memo; 0 none
  bool waiters = false;     // a handle sleeps until the claim is released
  bool has_value = false;
  Durability durability = Durability::High;
  Revision verified_at = 0;
  Revision changed_at = 0;
  std::shared_ptr<const void> value;
  std::vector<Read> reads;  // claim holder only
};

class MemoTable final : public Table {
 public:
  explicit MemoTable(const QueryBase& query) : query_(query) {}
  bool changed_after(Context& context, uint32_t key, Revision since) override;

  const QueryBase& query() const { return query_; }
  MemoSlot& slot(uint32_t key) { return slots_.at(key); }

 private:
  const QueryBase& query_;
  SegmentedArray<MemoSlot> slots_;
};

}  // namespace quelm::query::detail
