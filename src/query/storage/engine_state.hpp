#pragma once
// The state every handle of one engine shares, and each handle's own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "query/handle.hpp"
#include "query/ingredient.hpp"
#include "query/observer.hpp"
#include "query/revision.hpp"
#include "query/storage/segmented_array.hpp"
#include "query/storage/tables.hpp"

namespace quelm::query::detail {

// A running body: its query and key, and what it has read so far.
struct Frame {
  const QueryBase* query = nullptr;
  uint32_t key = 0;
  Durability durability = Durability::High;
  std::vector<Read> reads;
};

// A handle's own state, never shared. Frames above `depth` keep their
// buffers for the next runs.
struct Local {
  uint32_t id = 0;
  bool snapshot = false;
  // Set once this snapshot unwound with Cancelled: it answers nothing more.
  bool cancelled = false;
  std::string_view label;
  // The registry's list of live snapshots.
  Local* previous = nullptr;
  Local* next = nullptr;
  uint32_t depth = 0;
  std::vector<Frame> frames;
};

// A handle asleep until `holder` releases its claim on `slot`.
struct ClaimWait {
  MemoSlot* slot;
  uint32_t holder;
};

class Engine {
 public:
  Engine();
  ~Engine();

  // The table of an ingredient, made on first use by any handle.
  Table& table(const Ingredient& ingredient);
  // The table of an ingredient that was read, hence made.
  Table& made_table(uint32_t ingredient) { return *tables_.find(ingredient)->load(std::memory_order_acquire); }

  uint32_t new_handle_id() { return next_handle_id_.fetch_add(1, std::memory_order_relaxed); }

  // Changed only under exclusive access.
  Revision revision = 1;
  std::array<Revision, DURABILITY_COUNT> last_changed{};
  Observer* observer = nullptr;
  std::thread::id owner_thread{};
  bool owner_thread_known = false;

  std::atomic<bool> cancel_requested{false};

  // The handle registry: live snapshots, their labels, and the writer's wait.
  std::mutex registry_mutex;
  std::condition_variable registry_changed;
  uint32_t live_snapshots = 0;
  Local snapshot_list;  // the head of a circular list

  // Waits on claims: which handle waits for which.
  std::mutex wait_mutex;
  std::condition_variable claim_released;
  std::unordered_map<uint32_t, ClaimWait> waiting_for;

 private:
  SegmentedArray<std::atomic<Table*>> tables_;
  std::atomic<uint32_t> next_handle_id_{1};
};

// What a fetch works with: the engine, the handle and its state, and the
// database object to run bodies with.
struct Context {
  Engine& engine;
  Local& local;
  const Handle& handle;
  DbRef db;
};

// Brings the memo of `key` up to date (claiming it, waiting for another
// handle's claim, checking its reads, running its body) and gives the slot's
// value, change revision and durability as they stand after.
struct Current {
  std::shared_ptr<const void> value;
  Revision changed_at = 0;
  Durability durability = Durability::Low;
  bool hit = false;  // it was current already
};
Current bring_up_to_date(Context& context, MemoTable& table, uint32_t key);

// Adds a read to the running body, if any.
void record_read(Local& local, Read read, Durability durability);

// Throws Cancelled on a snapshot while a write waits.
void check_cancelled(Engine& engine, Local& local);

// Raises the cancellation request and waits until no snapshot is alive; the
// owner's thread only, outside queries. `what` names the caller in the
// broken invariants.
void gain_exclusive_access(Engine& engine, Local& local, const char* what);

}  // namespace quelm::query::detail
