#include "common/system.hpp"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "common/thread.hpp"
#include "common/utf8.hpp"

using namespace quelm;

TEST(System, ProcessorCountIsPositive) { EXPECT_GE(processor_count(), 1u); }

TEST(System, PipesAreNotTerminals) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_FALSE(is_terminal(fds[0]));
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_FALSE(is_terminal(-1));
  EXPECT_FALSE(is_terminal(fds[0]));  // closed
}

TEST(Thread, KeepsTheFullNameAndGivesTheKernelFifteenBytes) {
  std::string seen_full, seen_kernel;
  Thread thread("quelm-\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5-long", [&] {
    seen_full = current_thread_name();
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    seen_kernel = buffer;
  });
  thread.join();
  EXPECT_EQ(seen_full, "quelm-\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5-long");
  // 15 bytes would cut the fifth Greek letter in half: the cut moves back.
  EXPECT_EQ(seen_kernel, "quelm-\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4");
  EXPECT_TRUE(utf8::first_invalid(seen_kernel) == std::nullopt);
}

namespace {
int deep(int n) {
  volatile char pad[512];
  pad[0] = static_cast<char>(n);
  return n == 0 ? pad[0] : deep(n - 1) + 1;
}
}  // namespace

TEST(Thread, LargeStackHoldsDeepRecursion) {
  int result = 0;
  // About 50 MB of frames: far beyond a default 8 MB stack.
  run_with_large_stack([&] { result = deep(100000); });
  EXPECT_EQ(result, 100000);
}

// A bounded wait leaves a thread that does not end behind; the thread still
// finishes and cleans up after its owner has gone.
TEST(Thread, JoinForLeavesASlowThreadBehind) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  {
    Thread slow("slow", [release, finished] {
      while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      *finished = true;
    });
    EXPECT_FALSE(slow.join_for(std::chrono::milliseconds(20)));
    EXPECT_FALSE(slow.joinable());
  }
  *release = true;
  for (int i = 0; i < 5000 && !*finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(*finished);

  Thread quick("quick", [] { throw 1; });
  EXPECT_TRUE(quick.join_for(std::chrono::seconds(5)));  // the escaped exception is dropped
}

TEST(Thread, RethrowsTheBodysException) {
  EXPECT_THROW(run_with_large_stack([] { invariant_failed("broken"); }), InvariantError);
}

TEST(Utf8, LossyReplacesInvalidBytes) {
  EXPECT_EQ(utf8::lossy("a\xFF"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8::lossy("\xCE\xB1"), "\xCE\xB1");
}
