#include "common/stack_room.hpp"

#include <pthread.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "common/thread.hpp"

using namespace quelm;

namespace {

// About 80 bytes a level in a Release build: a million levels leave the
// main thread's 8 MB, ten million fill several segments. Frames are several
// times larger under AddressSanitizer, where a million levels cross stacks
// as well.
constexpr uint64_t DEPTH = 1'000'000;
#ifdef __SANITIZE_ADDRESS__
constexpr uint64_t DEEPEST = DEPTH;
#else
constexpr uint64_t DEEPEST = 10'000'000;
#endif

struct Descent {
  uint64_t stacks = 1;  // the stacks the recursion ran on, counting the first
  std::string leaf_thread_name;
};

// Counts the levels back up, so that the recursion cannot become a loop.
uint64_t descend(uint64_t levels, pthread_t caller, Descent& seen) {
  if (!pthread_equal(caller, pthread_self())) ++seen.stacks;
  if (levels == 0) {
    seen.leaf_thread_name = current_thread_name();
    return 0;
  }
  pthread_t here = pthread_self();
  return with_stack_room([&] { return descend(levels - 1, here, seen); }) + 1;
}

void throw_at_the_bottom(uint64_t levels) {
  if (levels == 0) invariant_failed("bottom reached");
  with_stack_room([&] { throw_at_the_bottom(levels - 1); });
}

}  // namespace

TEST(StackRoom, DeepRecursionOnTheMainThreadMovesToNewStacks) {
  Descent seen;
  EXPECT_EQ(descend(DEEPEST, pthread_self(), seen), DEEPEST);
  EXPECT_GT(seen.stacks, 2u);
}

TEST(StackRoom, DeepRecursionOnAThreadWithASmallStackKeepsItsName) {
  Descent seen;
  uint64_t levels = 0;
  Thread thread(
      "deep-walker", [&] { levels = descend(DEPTH, pthread_self(), seen); }, size_t{2} << 20);
  thread.join();
  EXPECT_EQ(levels, DEPTH);
  EXPECT_GT(seen.stacks, 1u);
  EXPECT_EQ(seen.leaf_thread_name, "deep-walker");
}

TEST(StackRoom, CarriesAnExceptionBackAcrossStacks) {
  try {
    throw_at_the_bottom(DEPTH);
    FAIL() << "no exception";
  } catch (const InvariantError& error) {
    EXPECT_STREQ(error.what(), "bottom reached");
  }
  // The thread recurses as deep again after the unwinding.
  Descent seen;
  EXPECT_EQ(descend(DEPTH, pthread_self(), seen), DEPTH);
}

TEST(StackRoom, ShallowCallsStayOnTheirThread) {
  pthread_t caller = pthread_self();
  EXPECT_TRUE(with_stack_room([&] { return pthread_equal(caller, pthread_self()) != 0; }));
  EXPECT_EQ(with_stack_room([] { return std::string("value"); }), "value");
}
