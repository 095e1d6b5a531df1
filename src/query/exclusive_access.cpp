/*
 * Gives a write sole use of the engine by driving out the snapshots. The writer raises a shared
 * cancel flag, wakes sleeping threads and waits until no snapshot is live; snapshots see the flag
 * in check_cancelled and leave by exception.
 */
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "log/log.hpp"
#include "query/storage/engine_state.hpp"

namespace quelm::query::detail {
namespace {

constexpr auto STUCK_WRITE_REPORT = std::chrono::seconds(2);

// Walks a ring whose head is a sentinel, not a snapshot; the caller holds registry_mutex
// meanwhile.
std::string live_snapshot_labels(const Engine& engine) {
  std::string labels;
  for (const Local* node = engine.snapshot_list.next; node != &engine.snapshot_list; node = node->next) {
    if (!labels.empty()) labels += ", ";
    labels += node->label.empty() ? std::string_view("<unlabelled>") : node->label;
  }
  return labels;
}

void check_owner(Engine& engine, const Local& local, const char* what) {
  if (local.snapshot) invariant_failed(fmt::format("{} on a snapshot", what));
  if (local.depth != 0) invariant_failed(fmt::format("{} inside a query", what));
  std::thread::id here = std::this_thread::get_id();
  // The first checked call fixes the owner thread; later calls must come from it.
  if (!engine.owner_thread_known) {
    engine.owner_thread = here;
    engine.owner_thread_known = true;
  } else if (engine.owner_thread != here) {
    invariant_failed(fmt::format("{} off the owner's thread", what));
  }
}

}  // namespace

void check_cancelled(Engine& engine, Local& local) {
  if (!local.snapshot) return;
  // The local flag lasts: a snapshot that has thrown once throws at every later check, even after
  // the engine's flag is cleared.
  if (local.cancelled || engine.cancel_requested.load(std::memory_order_relaxed)) [[unlikely]] {
    local.cancelled = true;
    throw Cancelled{};
  }
}

void gain_exclusive_access(Engine& engine, Local& local, const char* what) {
  check_owner(engine, local, what);
  engine.cancel_requested.store(true, std::memory_order_relaxed);
  {
    // Snapshots asleep on a claim wake up and unwind.
    std::lock_guard wait_lock(engine.wait_mutex);
  }
  // Locking wait_mutex between the store and this call prevents a lost wake-up: a thread that
  // tested the flag under that mutex is asleep by now.
  engine.claim_released.notify_all();
  std::unique_lock lock(engine.registry_mutex);
  auto none_alive = [&] { return engine.live_snapshots == 0; };
  // False after two seconds with snapshots still live; that is reported once, then the wait goes
  // on without limit.
  if (!engine.registry_changed.wait_for(lock, STUCK_WRITE_REPORT, none_alive)) {
    log::warn("quelm::query", "a write has waited {} s for snapshots to be dropped: {}", STUCK_WRITE_REPORT.count(),
              live_snapshot_labels(engine));
    engine.registry_changed.wait(lock, none_alive);
  }
  // Cleared only when none is live; earlier, a snapshot yet to check would miss the request and
  // hold up the write.
  engine.cancel_requested.store(false, std::memory_order_relaxed);
}

}  // namespace quelm::query::detail
