#include "server/analysis/formatting_thread.hpp"

#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::server {
namespace {

// Callers on many threads all get their work run on one thread, which is
// none of theirs, and each returns once its own work is done.
TEST(FormattingThread, WorkFromEveryCallerRunsOnOneThread) {
  std::mutex guard;
  std::set<std::thread::id> runners;
  std::set<std::thread::id> callers;
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back([&] {
      bool done = false;
      run_on_formatting_thread([&] {
        std::lock_guard lock(guard);
        runners.insert(std::this_thread::get_id());
        done = true;
      });
      std::lock_guard lock(guard);
      EXPECT_TRUE(done);
      callers.insert(std::this_thread::get_id());
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(runners.size(), 1u);
  EXPECT_FALSE(callers.contains(*runners.begin()));
}

TEST(FormattingThread, WhatTheWorkThrowsReachesTheCaller) {
  EXPECT_THROW(run_on_formatting_thread([] { throw std::runtime_error("layout broke"); }), std::runtime_error);
  // The thread goes on with the next caller's work.
  int ran = 0;
  run_on_formatting_thread([&] { ++ran; });
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace quelm::server
