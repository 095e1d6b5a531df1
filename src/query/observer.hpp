#pragma once
// What a fetch did, for tests, tools and tracing. An engine without an
// observer pays one pointer test per event.

#include <atomic>
#include <cstdint>
#include <string_view>

namespace quelm::query {

enum class EventKind : uint8_t {
  Ran,       // the body ran and its value counts as changed
  Same,      // the body ran again and its value equals the old one
  Verified,  // the old value holds without running the body
  Hit,       // the memo was already current in this revision
};

struct Event {
  EventKind kind;
  // Verified through the durability of what the memo read, without looking
  // at any of its reads.
  bool by_durability = false;
  uint32_t query = 0;  // the query's ingredient id
  uint32_t key = 0;
  std::string_view query_name;
};

// Called on the thread of the fetch, from any handle: must be thread-safe.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual void on_event(const Event& event) = 0;
};

// Counts the events of every query; thread-safe.
class CountingObserver final : public Observer {
 public:
  void on_event(const Event& event) override;
  void reset();

  uint64_t ran() const { return ran_.load(std::memory_order_relaxed); }
  uint64_t same() const { return same_.load(std::memory_order_relaxed); }
  uint64_t verified() const { return verified_.load(std::memory_order_relaxed); }
  // The part of `verified` decided by durability alone.
  uint64_t durable_skips() const { return durable_skips_.load(std::memory_order_relaxed); }
  uint64_t hits() const { return hits_.load(std::memory_order_relaxed); }
  // Runs of either kind: ran + same.
  uint64_t runs() const { return ran() + same(); }

 private:
  std::atomic<uint64_t> ran_{0};
  std::atomic<uint64_t> same_{0};
  std::atomic<uint64_t> verified_{0};
  std::atomic<uint64_t> durable_skips_{0};
  std::atomic<uint64_t> hits_{0};
};

}  // namespace quelm::query
