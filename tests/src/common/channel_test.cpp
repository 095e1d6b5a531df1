/*
 * Exercises a queue between threads whose lifetime is governed by its handles. Copies of a sender
 * or receiver share one channel, which ends when the last handle of one side is gone or when it is
 * closed explicitly. Values already queued can still be received after that. The select tests
 * build on this: they wait on several receivers and learn which one is ready, but take the value
 * in a separate call.
 */
#include "common/channel.hpp"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quelm {
namespace {

using namespace std::chrono_literals;

TEST(Channel, KeepsOrderAndDrainsAfterTheLastSenderGoes) {
  auto [sender, receiver] = make_channel<int>();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sender.send(i));
  // This drops the only sender while 1 and 2 are still queued; both must come out before the
  // channel reports its end.
  sender.reset();
  EXPECT_EQ(receiver.recv(), 0);
  EXPECT_EQ(receiver.try_recv().value, 1);
  EXPECT_EQ(receiver.recv(), 2);
  EXPECT_EQ(receiver.recv(), std::nullopt);
  EXPECT_EQ(receiver.try_recv().status, TryRecvStatus::Closed);
}

TEST(Channel, StaysOpenWhileAClonedSenderLives) {
  auto [sender, receiver] = make_channel<int>();
  Sender<int> clone = sender;
  sender.reset();
  EXPECT_EQ(receiver.try_recv().status, TryRecvStatus::Empty);
  EXPECT_TRUE(clone.send(7));
  clone.reset();
  EXPECT_EQ(receiver.recv(), 7);
  EXPECT_EQ(receiver.recv(), std::nullopt);
}

TEST(Channel, ExplicitCloseFailsLaterSendsOfEveryClone) {
  auto [sender, receiver] = make_channel<std::string>();
  Sender<std::string> clone = sender;
  EXPECT_TRUE(clone.send("queued"));
  // Unlike reset, which gives up one handle, close shuts the channel for the clone as well.
  sender.close();
  EXPECT_FALSE(clone.send("late"));
  EXPECT_FALSE(sender.send("late"));
  EXPECT_EQ(receiver.recv(), "queued");
  EXPECT_EQ(receiver.recv(), std::nullopt);
}

TEST(Channel, SendAllQueuesEveryValueInOrderOrNoneWhenClosed) {
  auto [sender, receiver] = make_channel<int>();
  EXPECT_TRUE(sender.send(1));
  EXPECT_TRUE(sender.send_all({2, 3, 4}));
  for (int expected : {1, 2, 3, 4}) EXPECT_EQ(receiver.try_recv().value, expected);
  EXPECT_EQ(receiver.try_recv().status, TryRecvStatus::Empty);
  sender.close();
  EXPECT_FALSE(sender.send_all({5, 6}));
  EXPECT_EQ(receiver.recv(), std::nullopt);
}

TEST(Channel, SendFailsWhenEveryReceiverIsGone) {
  auto [sender, receiver] = make_channel<int>();
  Receiver<int> clone = receiver;
  receiver.reset();
  EXPECT_TRUE(sender.send(1));
  clone.reset();
  EXPECT_FALSE(sender.send(2));
}

TEST(Channel, RecvUntilTimesOutOnAnEmptyOpenChannel) {
  auto [sender, receiver] = make_channel<int>();
  // The sender is still alive here, so running out of time reads as Empty and not as Closed.
  TryRecv<int> got = receiver.recv_until(std::chrono::steady_clock::now() + 20ms);
  EXPECT_EQ(got.status, TryRecvStatus::Empty);
}

TEST(Channel, ManyProducersAndConsumersLoseAndDuplicateNothing) {
  auto [sender, receiver] = make_channel<int>();
  constexpr int PRODUCERS = 4;
  constexpr int EACH = 2000;
  std::atomic<long> sum{0};
  std::atomic<int> count{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < 3; ++c) {
    threads.emplace_back([&, r = receiver] {
      while (std::optional<int> value = r.recv()) {
        sum += *value;
        ++count;
      }
    });
  }
  receiver.reset();
  for (int p = 0; p < PRODUCERS; ++p) {
    threads.emplace_back([s = sender, p] {
      // Each producer sends its own range, 0 to 1999 for the first and 2000 to 3999 for the
      // second, so no value occurs twice.
      for (int i = 0; i < EACH; ++i) EXPECT_TRUE(s.send(p * EACH + i));
    });
  }
  // The original sender would keep the channel open after the producers finish; the consumers
  // would then wait in recv forever and the joins would hang.
  sender.reset();
  for (std::thread& thread : threads) thread.join();
  long n = PRODUCERS * EACH;
  EXPECT_EQ(count.load(), n);
  // The values are 0 to 7999, which add up to 31996000. The sum also catches a lost value that a
  // duplicate of another one hides from the count.
  EXPECT_EQ(sum.load(), n * (n - 1) / 2);
}

TEST(Select, PicksAReadyChannelAndTimesOutWhenNoneIs) {
  auto a = make_channel<int>();
  auto b = make_channel<std::string>();
  auto deadline = std::chrono::steady_clock::now() + 20ms;
  EXPECT_EQ(select_until(deadline, a.receiver, b.receiver), std::nullopt);
  EXPECT_TRUE(b.sender.send("x"));
  EXPECT_EQ(select(a.receiver, b.receiver), 1u);
  // Selecting did not take the value, so it is removed here; otherwise b would still be ready and
  // could be picked below.
  b.receiver.try_recv();
  a.sender.reset();  // a closed channel is ready too
  EXPECT_EQ(select(a.receiver, b.receiver), 0u);
}

TEST(Select, WakesWhenAnotherThreadSends) {
  auto a = make_channel<int>();
  auto b = make_channel<int>();
  std::thread sender([s = b.sender] {
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(s.send(5));
  });
  EXPECT_EQ(select(a.receiver, b.receiver), 1u);
  EXPECT_EQ(b.receiver.try_recv().value, 5);
  sender.join();
}

// Two channels that are always ready are both served, about half each: the
// pick is random, so neither starves the other.
TEST(Select, IsFairBetweenChannelsThatAreBothReady) {
  auto a = make_channel<int>();
  auto b = make_channel<int>();
  constexpr int TURNS = 4000;
  // With 4000 values in each queue and 4000 picks in total, neither queue can run dry before the
  // last pick.
  for (int i = 0; i < TURNS; ++i) {
    EXPECT_TRUE(a.sender.send(i));
    EXPECT_TRUE(b.sender.send(i));
  }
  int picked_a = 0;
  for (int i = 0; i < TURNS; ++i) {
    size_t which = select(a.receiver, b.receiver);
    if (which == 0) {
      ++picked_a;
      a.receiver.try_recv();
    } else {
      b.receiver.try_recv();
    }
  }
  // A fair pick gives about 2000 with a standard deviation near 32, so the limits of 1600 and 2400
  // are practically never crossed by chance.
  EXPECT_GT(picked_a, TURNS * 4 / 10);
  EXPECT_LT(picked_a, TURNS * 6 / 10);
}

}  // namespace
}  // namespace quelm
