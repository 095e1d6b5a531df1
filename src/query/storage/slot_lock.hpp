#pragma once
// A four-byte lock for one memo slot. Slots are held for a few loads and
// stores only; a contended lock sleeps on the word (a futex) instead of
// spinning.

#include <atomic>
#include <cstdint>

namespace quelm::query::detail {

class SlotLock {
 public:
  void lock() {
    uint32_t expected = 0;
    if (state_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) [[likely]]
      return;
    lock_contended();
  }
  void unlock() {
    if (state_.exchange(0, std::memory_order_release) == 2) [[unlikely]]
      state_.notify_one();
  }

 private:
  // 0 free, 1 held, 2 held with sleepers.
  void lock_contended() {
    while (state_.exchange(2, std::memory_order_acquire) != 0) state_.wait(2, std::memory_order_relaxed);
  }

  std::atomic<uint32_t> state_{0};
};

}  // namespace quelm::query::detail
