/*
 * Tallies fetch events in relaxed atomics, which lose no increment across threads but put no order
 * between counters.
 */
#include "query/observer.hpp"

namespace quelm::query {

void CountingObserver::on_event(const Event& event) {
  switch (event.kind) {
    case EventKind::Ran: ran_.fetch_add(1, std::memory_order_relaxed); return;
    case EventKind::Same: same_.fetch_add(1, std::memory_order_relaxed); return;
    case EventKind::Verified:
      verified_.fetch_add(1, std::memory_order_relaxed);
      // A subset of the verified count, so this event raises both counters.
      if (event.by_durability) durable_skips_.fetch_add(1, std::memory_order_relaxed);
      return;
    case EventKind::Hit: hits_.fetch_add(1, std::memory_order_relaxed); return;
  }
}

// Clears counters one by one, not as a single step.
void CountingObserver::reset() {
  for (auto* counter : {&ran_, &same_, &verified_, &durable_skips_, &hits_})
    counter->store(0, std::memory_order_relaxed);
}

}  // namespace quelm::query
