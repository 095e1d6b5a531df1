// Handles on several threads: snapshots hold writes off, one run serves
// every handle, and cancellation unwinds long queries and their waiters.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "log/log.hpp"
#include "query/engine.hpp"

namespace quelm::query {
namespace {

using namespace std::chrono_literals;

// Never defined: the tag only keeps the ids and fields of this input kind apart at compile time.
struct BoxTag;
const InputKind<BoxTag> BOX{"Box"};
const Field<BoxTag, int> BOX_VALUE{BOX, "value"};
using Box = InputId<BoxTag>;

std::shared_ptr<const int> held(int value) { return std::make_shared<const int>(value); }

// Counts entries into the body of SLOW. It is global because the query is a constant that captures
// nothing, so a test resets it before use.
std::atomic<int> slow_started{0};
// Takes a while, so that other handles come while it runs.
const Query<Handle, Box, int> SLOW{"slow", [](const Handle& db, Box box) {
                                     slow_started.fetch_add(1);
                                     std::this_thread::sleep_for(50ms);
                                     return held(*db.get(BOX_VALUE, box) * 2);
                                   }};

// Polls for cancellation for up to `value` milliseconds.
std::atomic<bool> poll_started{false};
const Query<Handle, Box, int> POLL{"poll", [](const Handle& db, Box box) {
                                     // Tests spin on this flag so that they cancel a body that has
                                     // really begun.
                                     poll_started.store(true);
                                     int limit = *db.get(BOX_VALUE, box);
                                     for (int step = 0; step < limit; ++step) {
                                       // Throws Cancelled once the snapshot is cancelled. Without
                                       // this call a write would have to wait for the whole loop.
                                       db.check_cancelled();
                                       std::this_thread::sleep_for(1ms);
                                     }
                                     return held(limit);
                                   }};

// A query that finishes a part, then polls: cancelled during the poll.
std::atomic<int> part_runs{0};
const Query<Handle, Box, int> PART{"part", [](const Handle& db, Box box) {
                                     part_runs.fetch_add(1);
                                     return held(*db.get(BOX_VALUE, box) + 1);
                                   }};
Box whole_polls;  // the box WHOLE polls for, set by its test
// The key is the box for PART, while the box for POLL comes from a global the engine does not see.
// It must therefore be set before any thread fetches WHOLE.
const Query<Handle, Box, int> WHOLE{
    "whole", [](const Handle& db, Box part) { return held(*PART.fetch(db, part) + *POLL.fetch(db, whole_polls)); }};

// The test body holds the owning handle, and other threads get clones. The value 10'000 serves two
// purposes: SLOW turns it into 20'000, and POLL takes at least ten seconds over it, so a quick end
// can only come from cancellation.
struct Concurrency : ::testing::Test {
  Concurrency() {
    engine.set_observer(&events);
    box = engine.create_input(BOX);
    engine.set(BOX_VALUE, box, held(10'000), Durability::Low);
  }
  Handle engine;
  CountingObserver events;
  Box box;
};

TEST_F(Concurrency, WriteWaitsForASnapshotDroppedOnAnotherThread) {
  std::atomic<bool> saw_only_old{true};
  std::atomic<bool> dropped{false};
  std::atomic<bool> reading{false};
  // The clone is made on the owner's thread, then moves into the new thread with the lambda. The
  // lambda is mutable because the snapshot is moved out of it below.
  std::thread reader([&, snapshot = engine.clone("reader")]() mutable {
    reading.store(true);
    auto until = std::chrono::steady_clock::now() + 100ms;
    while (std::chrono::steady_clock::now() < until)
      if (*snapshot.get(BOX_VALUE, box) != 10'000) saw_only_old.store(false);
    // Set just before the snapshot goes. Since the write may return only after the drop, the owner
    // must find the flag true; setting it after the drop would be a race.
    dropped.store(true);
    // Moves the snapshot into a local that is destroyed at once, which releases the waiting write.
    Handle gone = std::move(snapshot);
  });
  while (!reading.load()) std::this_thread::yield();
  // The reader is already running here and never polls for cancellation, so this call has to sit
  // out its 100 ms of reads.
  engine.set(BOX_VALUE, box, held(1), Durability::Low);
  EXPECT_TRUE(dropped.load());
  reader.join();
  EXPECT_TRUE(saw_only_old.load());
  Handle after = engine.clone("after");
  EXPECT_EQ(*after.get(BOX_VALUE, box), 1);
}

TEST_F(Concurrency, EightThreadsFetchingOneMemoRunItOnce) {
  slow_started.store(0);
  std::vector<std::thread> threads;
  std::atomic<int> right{0};
  for (int index = 0; index < 8; ++index)
    threads.emplace_back([&, snapshot = engine.clone("fetcher")] {
      // The 50 ms sleep in SLOW leaves time for the other threads to arrive while the first still
      // runs. Each must get 10'000 * 2.
      if (*SLOW.fetch(snapshot, box) == 20'000) right.fetch_add(1);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(right.load(), 8);
  // The body and the observer count independently; both must show a single run for eight fetches.
  EXPECT_EQ(slow_started.load(), 1);
  EXPECT_EQ(events.ran(), 1u);
}

TEST_F(Concurrency, CancelledQueryUnwindsWithItsWaitersAndStoresNothing) {
  poll_started.store(false);
  std::atomic<int> cancelled{0};
  std::atomic<bool> input_answered{false};
  std::thread runner([&, snapshot = engine.clone("runner")] {
    try {
      (void)POLL.fetch(snapshot, box);
    } catch (const Cancelled&) {
      cancelled.fetch_add(1);
      // A cancelled snapshot still reads inputs, and reads the old value, because the write cannot
      // go ahead while the snapshot lives.
      input_answered.store(*snapshot.get(BOX_VALUE, box) == 10'000);
    }
  });
  while (!poll_started.load()) std::this_thread::yield();
  std::thread waiter([&, snapshot = engine.clone("waiter")] {
    try {
      (void)POLL.fetch(snapshot, box);
    } catch (const Cancelled&) {
      cancelled.fetch_add(1);
    }
  });
  std::this_thread::sleep_for(20ms);  // the waiter sleeps on the runner's claim
  auto start = std::chrono::steady_clock::now();
  // Cancels both fetches, then waits until the snapshots held by the two threads are gone.
  engine.set(BOX_VALUE, box, held(3), Durability::Low);
  // Uncancelled, the runner would poll for ten seconds or more, so the 5 s bound tells the two
  // cases apart.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  runner.join();
  waiter.join();
  EXPECT_EQ(cancelled.load(), 2);
  EXPECT_TRUE(input_answered.load());
  // An unwound run is not counted as a run and leaves no memo, so the next fetch has to run the
  // body again, now with a limit of 3.
  EXPECT_EQ(events.ran(), 0u);
  EXPECT_EQ(*POLL.fetch(engine, box), 3);
  EXPECT_EQ(events.ran(), 1u);
}

TEST_F(Concurrency, CancelledQueryKeepsThePartsItFinished) {
  poll_started.store(false);
  part_runs.store(0);
  Box part = engine.create_input(BOX);
  engine.set(BOX_VALUE, part, held(1), Durability::Low);
  // Written before the runner starts, so the thread sees it without further synchronisation.
  whole_polls = box;
  std::atomic<bool> cancelled{false};
  std::thread runner([&, snapshot = engine.clone("runner")] {
    try {
      (void)WHOLE.fetch(snapshot, part);
    } catch (const Cancelled&) {
      cancelled.store(true);
    }
  });
  while (!poll_started.load()) std::this_thread::yield();
  engine.set(BOX_VALUE, box, held(3), Durability::Low);
  runner.join();
  EXPECT_TRUE(cancelled.load());
  // The sum is (1 + 1) from PART and 3 from POLL. The write touched only the polled box, so the
  // memo of PART still holds and its count stays at 1.
  EXPECT_EQ(*WHOLE.fetch(engine, part), 5);
  EXPECT_EQ(part_runs.load(), 1);
}

TEST_F(Concurrency, CancelAndWaitCancelsWithoutAWrite) {
  poll_started.store(false);
  std::atomic<bool> cancelled{false};
  std::thread runner([&, snapshot = engine.clone("runner")] {
    try {
      (void)POLL.fetch(snapshot, box);
    } catch (const Cancelled&) {
      cancelled.store(true);
      // A cancelled snapshot answers no more queries.
      EXPECT_THROW(snapshot.check_cancelled(), Cancelled);
    }
  });
  while (!poll_started.load()) std::this_thread::yield();
  // Kept to show that cancelling alone does not start a new revision.
  Revision before = engine.revision();
  engine.cancel_and_wait();
  runner.join();
  EXPECT_TRUE(cancelled.load());
  EXPECT_EQ(engine.revision(), before);
  engine.check_cancelled();  // the owner never unwinds
}

TEST_F(Concurrency, WriteStillWaitingAfterTwoSecondsLogsTheLiveSnapshotsOnce) {
  log::init(log::LogFilter(log::Level::Warn, {}), log::LogStyle::Never);
  std::atomic<bool> release{false};
  std::vector<std::thread> holders;
  // The holders never poll, so cancelling cannot free them and the write really waits. The labels
  // are created in the order in which the message must list them.
  for (const char* label : {"hover", "diagnostics"})
    holders.emplace_back([&, snapshot = engine.clone(label)] {
      while (!release.load()) std::this_thread::sleep_for(5ms);
    });
  std::thread releaser([&] {
    // Half a second past the two-second mark: late enough for the message to appear, while the
    // wait still ends by itself.
    std::this_thread::sleep_for(2500ms);
    release.store(true);
  });
  ::testing::internal::CaptureStderr();
  engine.set(BOX_VALUE, box, held(2), Durability::Low);
  std::string logged = ::testing::internal::GetCapturedStderr();
  releaser.join();
  for (auto& holder : holders) holder.join();
  EXPECT_NE(logged.find("quelm::query] a write has waited 2 s for snapshots to be dropped: hover, diagnostics\n"),
            std::string::npos)
      << logged;
  // The first and last match being the same means the message was logged once; the check above
  // rules out no match at all.
  EXPECT_EQ(logged.find("waited"), logged.rfind("waited"));
  EXPECT_EQ(*engine.get(BOX_VALUE, box), 2);
}

// Two handles each holding the memo the other needs.
std::atomic<int> cross_arrived{0};
// Declared early because the two bodies name each other.
extern const Query<Handle, Box, int> CROSS_B;
// Holds each body until both have started. Each thread then has its own memo claimed before it
// asks for the other's, so the deadlock arises on every run, not by chance of timing.
void meet_the_other() {
  cross_arrived.fetch_add(1);
  while (cross_arrived.load() < 2) std::this_thread::yield();
}
const Query<Handle, Box, int> CROSS_A{"cross_a", [](const Handle& db, Box box) {
                                        meet_the_other();
                                        return CROSS_B.fetch(db, box);
                                      }};
const Query<Handle, Box, int> CROSS_B{"cross_b", [](const Handle& db, Box box) {
                                        meet_the_other();
                                        return CROSS_A.fetch(db, box);
                                      }};

TEST_F(Concurrency, HandlesWaitingOnEachOthersClaimsAreABrokenInvariant) {
  cross_arrived.store(0);
  std::atomic<int> broken{0};
  // Catches inside the thread, since an exception leaving a thread function would end the whole
  // program.
  auto fetch_expecting_cycle = [&](const Query<Handle, Box, int>& query, Handle snapshot) {
    try {
      (void)query.fetch(snapshot, box);
    } catch (const InvariantError&) {
      broken.fetch_add(1);
    }
  };
  // The query is passed by reference because std::thread would otherwise copy it.
  std::thread first(fetch_expecting_cycle, std::cref(CROSS_A), engine.clone("first"));
  std::thread second(fetch_expecting_cycle, std::cref(CROSS_B), engine.clone("second"));
  first.join();
  second.join();
  // Both threads must get the error; neither may be left asleep on the other's claim.
  EXPECT_EQ(broken.load(), 2);
}

}  // namespace
}  // namespace quelm::query
