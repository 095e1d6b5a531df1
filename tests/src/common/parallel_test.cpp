/*
 * Checks running numbered jobs on several threads, first with workers started for one run and then
 * with a pool that lasts over many. Jobs are handed out by index and results are stored by index,
 * so the order of finishing does not matter. A run can end early through a stop flag, a recorded
 * error or an exception, and the tests count jobs to show that none is lost, repeated or still
 * running when the caller goes on.
 */
#include "common/parallel.hpp"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "common/thread.hpp"

using namespace quelm;

namespace {

// Asks glibc for the attributes of the running thread. On failure it returns 0, which makes the
// size checks of its callers fail instead of passing unnoticed.
size_t stack_size_of_this_thread() {
  pthread_attr_t attr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

}  // namespace

TEST(Parallel, ResultsComeBackInPositionOrderWithEveryJobRunOnce) {
  // Far more jobs than workers, of uneven length, so that workers overtake
  // one another.
  const size_t count = 2000;
  std::vector<std::atomic<int>> runs(count);
  std::vector<std::string> results = parallel_map(count, [&](size_t i) {
    runs[i].fetch_add(1);
    // Every 97th job sleeps, so later indexes finish before it and results stored in order of
    // completion would be out of place.
    if (i % 97 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return std::to_string(i);
  });
  ASSERT_EQ(results.size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(results[i], std::to_string(i));
    EXPECT_EQ(runs[i].load(), 1) << i;
  }
}

TEST(Parallel, NoJobsStartNoWorkerAndOneJobRunsOnANamedWorkerWithALargeStack) {
  bool called = false;
  // The comma expression notes the call and still gives the job an int to return.
  EXPECT_TRUE(parallel_map(0, [&](size_t) { return called = true, 1; }).empty());
  EXPECT_FALSE(called);
  EXPECT_EQ(worker_count(0), 0u);
  EXPECT_EQ(worker_count(1), 1u);
  EXPECT_GE(worker_count(1000), 1u);

  std::vector<std::string> names = parallel_map(1, [](size_t) { return current_thread_name(); });
  EXPECT_EQ(names, std::vector<std::string>{"quelm-worker-1"});
  std::vector<size_t> stacks = parallel_map(1, [](size_t) { return stack_size_of_this_thread(); });
  EXPECT_GE(stacks[0], LARGE_STACK_SIZE);
}

TEST(Parallel, TheStopFlagSkipsTheJobsNotYetStarted) {
  StopFlag raised_before;
  raised_before.raise();
  std::atomic<int> ran = 0;
  std::vector<int> skipped = parallel_map(
      50, [&](size_t) { return ++ran; }, &raised_before);
  EXPECT_EQ(ran.load(), 0);
  // The result keeps its full length, and skipped positions hold a default value, here 0.
  EXPECT_EQ(skipped, std::vector<int>(50, 0));

  // Job 0 raises the flag and every other job waits for it, so each worker
  // finishes at most the one job it holds and then takes no more.
  StopFlag stop;
  parallel_for(
      10000,
      [&](size_t i) {
        // The run before started no job, so the counter is still 0 and counts this run alone.
        ++ran;
        if (i == 0) stop.raise();
        while (!stop.raised()) std::this_thread::yield();
      },
      &stop);
  EXPECT_LE(static_cast<size_t>(ran.load()), worker_count(10000));
}

TEST(Parallel, TheFirstErrorRecordedIsKeptAndStopsTheRun) {
  FirstError<std::string> first;
  first.record("a");
  first.record("b");
  EXPECT_TRUE(first.stop_flag().raised());
  EXPECT_EQ(first.take(), "a");
  // Taking the error empties the holder, so a second take finds nothing.
  EXPECT_EQ(first.take(), std::nullopt);

  // Many jobs fail at once: exactly one failure is kept.
  FirstError<size_t> racing;
  // No stop flag is passed, so all 200 jobs record and compete for the one place.
  parallel_for(200, [&](size_t i) { racing.record(i); });
  std::optional<size_t> kept = racing.take();
  ASSERT_TRUE(kept.has_value());
  EXPECT_LT(*kept, 200u);
}

TEST(Parallel, AnExceptionStopsTheRunAndReachesTheCallerAfterEveryWorkerFinished) {
  const size_t count = 100000;
  std::atomic<size_t> started = 0, finished = 0;
  std::atomic<bool> thrower_started = false;
  auto job = [&](size_t i) {
    ++started;
    if (i == 0) {
      thrower_started = true;
      invariant_failed("job 0 broke");
    }
    while (!thrower_started) std::this_thread::yield();
    // At a millisecond per job the run would take long to complete, so the exception has time to
    // stop it well before the last index.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++finished;
  };
  try {
    parallel_for(count, job);
    FAIL() << "the job's exception was lost";
  } catch (const InvariantError& error) {
    EXPECT_STREQ(error.what(), "job 0 broke");
  }
  EXPECT_LT(started.load(), count);
  // Job 0 starts but never finishes. The difference is exactly one only if the exception is passed
  // on after all the other started jobs have ended.
  EXPECT_EQ(finished.load(), started.load() - 1);
}

// The same workers serve run after run, on large stacks under their names;
// a failure reaches its run's caller and leaves the pool usable; a run
// started by one of the pool's own jobs runs on that job's thread.
TEST(WorkerPool, ServesRunAfterRunWithItsOwnNamedWorkers) {
  Result<WorkerPool> pool = WorkerPool::create("quelm-test-", 3);
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->size(), 3u);
  std::mutex mutex;
  std::set<std::string> names;
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> runs(64);
    pool->parallel_for(runs.size(), [&](size_t i) {
      runs[i].fetch_add(1);
      // The set is shared by all workers and needs the lock; the run counters are atomic and do
      // not.
      std::lock_guard lock(mutex);
      names.insert(current_thread_name());
      EXPECT_GE(stack_size_of_this_thread(), LARGE_STACK_SIZE);
    });
    for (const auto& count : runs) ASSERT_EQ(count.load(), 1) << round;
  }
  // The number of names is not checked, since a fast worker may take the jobs of another. This
  // pool numbers its threads from 0.
  for (const std::string& name : names)
    EXPECT_TRUE(name == "quelm-test-0" || name == "quelm-test-1" || name == "quelm-test-2") << name;

  EXPECT_THROW(pool->parallel_for(10,
                                  [](size_t i) {
                                    if (i == 3) invariant_failed("job 3 broke");
                                  }),
               InvariantError);
  std::atomic<size_t> inner = 0;
  pool->parallel_for(4, [&](size_t) {
    std::string outer_thread = current_thread_name();
    // If the inner run waited for other workers, all of them could be busy waiting in outer jobs
    // and none would be left to serve it. Four outer jobs with five inner ones each give the 20
    // below.
    pool->parallel_for(5, [&](size_t) {
      EXPECT_EQ(current_thread_name(), outer_thread);
      ++inner;
    });
  });
  EXPECT_EQ(inner.load(), 20u);
}
