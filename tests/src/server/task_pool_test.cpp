/*
 * Checks how the pool runs tasks, survives failing ones and shuts down. Tasks report back through
 * channels, and each wait on a channel has a deadline, so a lost task fails the test where it
 * would otherwise hang. Releasing the pool lets queued tasks run on, while finish_for waits for
 * the workers up to a limit and says whether they ended.
 */
#include "server/analysis/task_pool.hpp"

#include <pthread.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "common/thread.hpp"

namespace quelm::server {
namespace {

using namespace std::chrono_literals;

TEST(TaskPool, AFailingTaskLeavesTheWorkerForTheNext) {
  TaskPool pool = spawn_task_pool("pool-test", 0);  // 0 workers start one
  Channel<std::string> results = make_channel<std::string>();
  EXPECT_TRUE(pool.submit([] { invariant_failed("task broke"); }));
  // An int isn't a std::exception, so a handler for that type alone would let it escape the
  // thread. With one worker, the name below arrives only after both failing tasks have gone
  // through the queue.
  EXPECT_TRUE(pool.submit([] { throw 3; }));
  EXPECT_TRUE(pool.submit([out = results.sender] { (void)out.send(current_thread_name()); }));
  TryRecv<std::string> name = results.receiver.recv_until(std::chrono::steady_clock::now() + 5s);
  ASSERT_EQ(name.status, TryRecvStatus::Value);
  EXPECT_EQ(*name.value, "pool-test");
}

// The counter is captured by reference and must outlive the tasks. The task that raises it to 50
// sends the signal, so the wait also ensures that no task touches it later.
TEST(TaskPool, QueuedTasksRunAfterThePoolIsReleased) {
  std::atomic<int> ran{0};
  Channel<int> finished = make_channel<int>();
  {
    TaskPool pool = spawn_task_pool("pool-test", 3);
    for (int i = 0; i < 50; ++i) {
      EXPECT_TRUE(pool.submit([&ran, out = finished.sender] {
        if (++ran == 50) (void)out.send(1);
      }));
    }
  }
  EXPECT_EQ(finished.receiver.recv_until(std::chrono::steady_clock::now() + 5s).status, TryRecvStatus::Value);
  EXPECT_EQ(ran.load(), 50);
}

TEST(TaskPool, WorkersHaveLargeStacks) {
  TaskPool pool = spawn_task_pool("pool-test", 1);
  Channel<size_t> sizes = make_channel<size_t>();
  EXPECT_TRUE(pool.submit([out = sizes.sender] {
    pthread_attr_t attr;
    // If the attributes can't be read the size stays 0, which can't pass for a large stack.
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &size);
      pthread_attr_destroy(&attr);
    }
    (void)out.send(size);
  }));
  TryRecv<size_t> size = sizes.receiver.recv_until(std::chrono::steady_clock::now() + 5s);
  ASSERT_EQ(size.status, TryRecvStatus::Value);
  EXPECT_GE(*size.value, LARGE_STACK_SIZE);
}

}  // namespace

// The counter is read without another wait, since a true result means the workers have ended. From
// then on the pool refuses tasks.
TEST(TaskPool, FinishRunsWhatIsQueuedAndWaitsForTheWorkers) {
  std::atomic<int> ran{0};
  TaskPool pool = spawn_task_pool("pool-test", 2);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(pool.submit([&ran] { ++ran; }));
  EXPECT_TRUE(pool.finish_for(5s));
  EXPECT_EQ(ran.load(), 20);
  EXPECT_FALSE(pool.submit([] {}));
}

TEST(TaskPool, FinishLeavesBehindAWorkerThatDoesNotEndInTime) {
  Channel<int> release = make_channel<int>();
  Channel<int> done = make_channel<int>();
  TaskPool pool = spawn_task_pool("pool-test", 1);
  // The task holds its own channel ends and no reference to the test's locals, because it goes on
  // running after finish_for has given up on it. It blocks until released, so the 20 ms limit must
  // run out.
  EXPECT_TRUE(pool.submit([wait = release.receiver, out = done.sender] {
    (void)wait.recv();
    (void)out.send(1);
  }));
  EXPECT_FALSE(pool.finish_for(20ms));
  // The worker left behind still runs its task to the end.
  (void)release.sender.send(1);
  EXPECT_EQ(done.receiver.recv_until(std::chrono::steady_clock::now() + 5s).status, TryRecvStatus::Value);
}

}  // namespace quelm::server
