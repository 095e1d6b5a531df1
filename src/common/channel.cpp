/*
 * Implements the wake-ups and the waiting behind `select`. A select call first looks for a ready
 * channel, then registers a waker with each core and sleeps until a notification or the deadline.
 * Locks nest in one order, core before waker, so a select never holds its waker's mutex while it
 * locks a core.
 */
#include "common/channel.hpp"

#include <algorithm>
#include <random>

namespace quelm {
namespace channel_detail {

// The caller holds this core's mutex, which also guards `wakers`.
void CoreBase::notify_locked(bool all) {
  if (all) {
    readable.notify_all();
  } else {
    readable.notify_one();
  }
  for (SelectWaker* waker : wakers) {
    std::lock_guard lock(waker->mutex);
    waker->fired = true;
    waker->changed.notify_one();
  }
}

}  // namespace channel_detail

namespace {

using channel_detail::CoreBase;
using channel_detail::SelectWaker;

std::minstd_rand& select_random() {
  thread_local std::minstd_rand random(std::random_device{}());
  return random;
}

void watch_cores(std::span<CoreBase* const> cores, SelectWaker* waker) {
  for (CoreBase* core : cores) {
    std::lock_guard lock(core->mutex);
    core->wakers.push_back(waker);
  }
}

void unwatch_cores(std::span<CoreBase* const> cores, SelectWaker* waker) {
  for (CoreBase* core : cores) {
    std::lock_guard lock(core->mutex);
    std::erase(core->wakers, waker);
  }
}

// A ready core picked at random, reservoir style; none when none is ready.
std::optional<size_t> pick_ready(std::span<CoreBase* const> cores) {
  std::optional<size_t> picked;
  uint32_t seen = 0;
  for (size_t i = 0; i < cores.size(); ++i) {
    std::lock_guard lock(cores[i]->mutex);
    if (!cores[i]->ready_locked()) continue;
    ++seen;
    // The n-th ready core replaces the pick with chance 1/n. With three ready, the first survives
    // with 1 × 1/2 × 2/3 = 1/3, the same as the others.
    if (std::uniform_int_distribution<uint32_t>(1, seen)(select_random()) == 1) picked = i;
  }
  return picked;
}

}  // namespace

void seed_select_choice(uint32_t seed) { select_random().seed(seed); }

std::optional<size_t> select_ready(std::span<CoreBase* const> cores,
                                   std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (std::optional<size_t> ready = pick_ready(cores)) return ready;
  SelectWaker waker;
  watch_cores(cores, &waker);
  std::optional<size_t> ready;
  while (true) {
    // Registered before this check: a send after it sets `fired`, so no wake-up is lost.
    ready = pick_ready(cores);
    if (ready) break;
    std::unique_lock lock(waker.mutex);
    if (deadline) {
      // False means the deadline passed with nothing fired; `ready` is still empty and is returned
      // so.
      if (!waker.changed.wait_until(lock, *deadline, [&] { return waker.fired; })) break;
    } else {
      waker.changed.wait(lock, [&] { return waker.fired; });
    }
    waker.fired = false;
  }
  // The waker lives on this stack frame, so every core must drop its pointer before the return.
  unwatch_cores(cores, &waker);
  return ready;
}

}  // namespace quelm
