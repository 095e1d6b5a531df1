// Fetching a memo: claim it (or wait for the handle that holds it), check it
// by durability or by its reads in order, run the body when a read changed,
// and store the result with the change revision its equality allows.

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "query/storage/engine_state.hpp"

namespace quelm::query::detail {
namespace {

void emit(Engine& engine, EventKind kind, const QueryBase& query, uint32_t key, bool by_durability = false) {
  if (Observer* observer = engine.observer) [[unlikely]]
    observer->on_event(Event{kind, by_durability, query.id(), key, query.name()});
}

void wake_claim_waiters(Engine& engine) {
  { std::lock_guard lock(engine.wait_mutex); }
  engine.claim_released.notify_all();
}

// Drops the claim (slot lock not held) and wakes the handles waiting for it.
void release_claim(Engine& engine, MemoSlot& slot) {
  slot.lock.lock();
  slot.claimed_by = 0;
  bool waiters = std::exchange(slot.waiters, false);
  slot.lock.unlock();
  if (waiters) wake_claim_waiters(engine);
}

// A claim taken by this handle, released if the work under it unwinds: a
// throwing body, Cancelled, a cycle found further down.
class ClaimGuard {
 public:
  ClaimGuard(Engine& engine, MemoSlot& slot) : engine_(engine), slot_(&slot) {}
  ClaimGuard(const ClaimGuard&) = delete;
  ClaimGuard& operator=(const ClaimGuard&) = delete;
  ~ClaimGuard() {
    if (slot_ != nullptr) release_claim(engine_, *slot_);
  }
  void dismiss() { slot_ = nullptr; }

 private:
  Engine& engine_;
  MemoSlot* slot_;
};

// The running queries from the first that is `query(key)`, or all of them,
// then `query(key)`: "ping(0) -> pong(0) -> ping(0)".
std::string cycle_path(const Local& local, const QueryBase& query, uint32_t key) {
  uint32_t start = 0;
  for (uint32_t index = 0; index < local.depth; ++index) {
    if (local.frames[index].query == &query && local.frames[index].key == key) {
      start = index;
      break;
    }
  }
  std::string text;
  for (uint32_t index = start; index < local.depth; ++index)
    text += fmt::format("{}({}) -> ", local.frames[index].query->name(), local.frames[index].key);
  text += fmt::format("{}({})", query.name(), key);
  return text;
}

// Whether the handle `from` waits, through a chain of claims still held,
// for `target` (with `first`, `from` is `target` and the chain starts with
// its own wait). A wait whose claim was released since is no link: its
// waiter is about to wake. Called with the wait mutex held.
bool waits_for(const Engine& engine, uint32_t from, uint32_t target, bool first) {
  for (size_t steps = 0; steps <= engine.waiting_for.size(); ++steps) {
    if (from == target && !first) return true;
    first = false;
    auto found = engine.waiting_for.find(from);
    if (found == engine.waiting_for.end()) return false;
    ClaimWait wait = found->second;
    wait.slot->lock.lock();
    bool held = wait.slot->claimed_by == wait.holder;
    wait.slot->lock.unlock();
    if (!held) return false;
    from = wait.holder;
  }
  return false;
}

// Sleeps until `holder` releases its claim on `slot`, or, on a snapshot,
// until a write waits (the caller then unwinds).
void wait_for_claim(Context& context, MemoSlot& slot, uint32_t holder, const QueryBase& query, uint32_t key) {
  Engine& engine = context.engine;
  Local& local = context.local;
  std::unique_lock lock(engine.wait_mutex);
  engine.waiting_for[local.id] = ClaimWait{&slot, holder};
  // The chain starts with this wait, which may be over already.
  if (waits_for(engine, local.id, local.id, true)) {
    engine.waiting_for.erase(local.id);
    lock.unlock();
    invariant_failed(fmt::format("query cycle across handles: {}, held by a handle that waits for this one",
                                 cycle_path(local, query, key)));
  }
  for (;;) {
    slot.lock.lock();
    bool held = slot.claimed_by == holder;
    if (held) slot.waiters = true;
    slot.lock.unlock();
    if (!held) break;
    if (local.snapshot && engine.cancel_requested.load(std::memory_order_relaxed)) break;
    engine.claim_released.wait(lock);
  }
  engine.waiting_for.erase(local.id);
}

// What the claim holder learnt: the memo as it stands and the event.
struct Outcome {
  Current current;
  EventKind event;
  bool by_durability = false;
};

// Stores the memo as verified now and drops the claim.
Outcome finish_verified(Engine& engine, MemoSlot& slot, bool by_durability) {
  slot.lock.lock();
  slot.verified_at = engine.revision;
  Current current{slot.value, slot.changed_at, slot.durability, false};
  slot.claimed_by = 0;
  bool waiters = std::exchange(slot.waiters, false);
  slot.lock.unlock();
  if (waiters) wake_claim_waiters(engine);
  return {std::move(current), EventKind::Verified, by_durability};
}

bool reads_unchanged(Context& context, const MemoSlot& slot) {
  for (uint32_t index = 0; index < slot.read_count; ++index) {
    Read read = slot.reads[index];
    if (context.engine.made_table(read.ingredient).changed_after(context, read.key, slot.verified_at)) return false;
  }
  return true;
}

// The run's reads into the slot, reusing its buffer when the count is the same.
void store_reads(MemoSlot& slot, const std::vector<Read>& reads) {
  auto count = static_cast<uint32_t>(reads.size());
  if (count != slot.read_count) {
    slot.reads = count == 0 ? nullptr : std::make_unique_for_overwrite<Read[]>(count);
    slot.read_count = count;
  }
  std::copy(reads.begin(), reads.end(), slot.reads.get());
}

// Pops the frame of a body that unwinds.
class FramePop {
 public:
  FramePop(Local& local, uint32_t depth) : local_(local), depth_(depth) {}
  FramePop(const FramePop&) = delete;
  FramePop& operator=(const FramePop&) = delete;
  ~FramePop() { local_.depth = depth_; }

 private:
  Local& local_;
  uint32_t depth_;
};

std::shared_ptr<const void> run_in_frame(Context& context, const QueryBase& query, uint32_t key, uint32_t depth) {
  Local& local = context.local;
  if (local.frames.size() <= depth) local.frames.emplace_back();
  Frame& frame = local.frames[depth];
  frame.query = &query;
  frame.key = key;
  frame.durability = Durability::High;
  frame.reads.clear();
  local.depth = depth + 1;
  FramePop pop(local, depth);
  return query.execute(context.handle, context.db, key);
}

// Runs the body and stores its value, keeping the old change revision when
// the equality finds it unchanged and its durability did not drop.
Outcome run_body(Context& context, const QueryBase& query, MemoSlot& slot, uint32_t key) {
  Engine& engine = context.engine;
  Local& local = context.local;
  uint32_t depth = local.depth;
  std::shared_ptr<const void> value = run_in_frame(context, query, key, depth);
  // A body that swallowed Cancelled gave a value built from missing parts.
  if (local.cancelled) throw Cancelled{};
  Frame& frame = local.frames[depth];
  bool same = slot.has_value && query.has_equality() && frame.durability >= slot.durability &&
              query.equal(slot.value.get(), value.get());
  Revision changed_at = same ? slot.changed_at : engine.revision;
  store_reads(slot, frame.reads);
  slot.lock.lock();
  std::shared_ptr<const void> old = std::exchange(slot.value, value);
  slot.has_value = true;
  slot.changed_at = changed_at;
  slot.verified_at = engine.revision;
  slot.durability = frame.durability;
  slot.claimed_by = 0;
  bool waiters = std::exchange(slot.waiters, false);
  slot.lock.unlock();
  if (waiters) wake_claim_waiters(engine);
  return {Current{std::move(value), changed_at, frame.durability, false}, same ? EventKind::Same : EventKind::Ran};
}

// The claim holder's work: only it touches the slot's reads, and only it
// changes the other fields, so it reads them without the lock.
Outcome refresh(Context& context, const QueryBase& query, MemoSlot& slot, uint32_t key) {
  Engine& engine = context.engine;
  if (slot.has_value) {
    if (engine.last_changed[static_cast<size_t>(slot.durability)] <= slot.verified_at)
      return finish_verified(engine, slot, true);
    if (reads_unchanged(context, slot)) return finish_verified(engine, slot, false);
  }
  return run_body(context, query, slot, key);
}

}  // namespace

Current bring_up_to_date(Context& context, MemoTable& table, uint32_t key) {
  Engine& engine = context.engine;
  Local& local = context.local;
  const QueryBase& query = table.query();
  MemoSlot& slot = table.slot(key);
  for (;;) {
    slot.lock.lock();
    if (slot.has_value && slot.verified_at == engine.revision) {
      Current current{slot.value, slot.changed_at, slot.durability, true};
      slot.lock.unlock();
      return current;
    }
    uint32_t holder = slot.claimed_by;
    if (holder == 0) {
      slot.claimed_by = local.id;
      slot.lock.unlock();
      break;
    }
    if (holder == local.id) {
      slot.lock.unlock();
      invariant_failed("query cycle: " + cycle_path(local, query, key));
    }
    slot.waiters = true;
    slot.lock.unlock();
    wait_for_claim(context, slot, holder, query, key);
    // The holder may have unwound because a write waits: so do its waiters.
    check_cancelled(engine, local);
  }
  ClaimGuard guard(engine, slot);
  Outcome outcome = refresh(context, query, slot, key);
  guard.dismiss();
  emit(engine, outcome.event, query, key, outcome.by_durability);
  return std::move(outcome.current);
}

bool MemoTable::changed_after(Context& context, uint32_t key, Revision since) {
  check_cancelled(context.engine, context.local);
  try {
    return bring_up_to_date(context, *this, key).changed_at > since;
  } catch (const Cancelled&) {
    throw;
  } catch (...) {
    // The reader caught this failure before; only its body knows what it
    // makes of it now.
    return true;
  }
}

void record_read(Local& local, Read read, Durability durability) {
  if (local.depth == 0) return;
  Frame& frame = local.frames[local.depth - 1];
  if (frame.reads.empty() || frame.reads.back() != read) frame.reads.push_back(read);
  if (durability < frame.durability) frame.durability = durability;
}

}  // namespace quelm::query::detail

namespace quelm::query {

std::shared_ptr<const void> Handle::fetch_raw(const QueryBase& query, DbRef db, uint32_t key) const {
  require(engine_ != nullptr, "a moved-from query handle was used");
  detail::Engine& engine = *engine_;
  detail::Local& local = *local_;
  detail::check_cancelled(engine, local);
  auto& table = static_cast<detail::MemoTable&>(engine.table(query));
  detail::Context context{engine, local, *this, db};
  detail::Current current;
  try {
    current = detail::bring_up_to_date(context, table, key);
  } catch (const Cancelled&) {
    throw;
  } catch (...) {
    // A reader that catches the failure depends on it: it runs again when
    // next checked, and so does this query.
    detail::record_read(local, {query.id(), key}, Durability::Low);
    throw;
  }
  if (current.hit) detail::emit(engine, EventKind::Hit, query, key);
  detail::record_read(local, {query.id(), key}, current.durability);
  return std::move(current.value);
}

}  // namespace quelm::query
