// Broken invariants and failing bodies: a throwing body stores nothing, a
// cycle names its queries, and writes where none may happen are refused.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "query/engine.hpp"

namespace quelm::query {
namespace {

struct SlotTag;
const InputKind<SlotTag> SLOT{"Slot"};
const Field<SlotTag, int> SLOT_VALUE{SLOT, "value"};
// Never set by any test, so that reading it can be shown to fail.
const Field<SlotTag, int> SLOT_OTHER{SLOT, "other"};
using Slot = InputId<SlotTag>;

struct OnlyTag;
const InputKind<OnlyTag> ONLY{"Only"};

std::shared_ptr<const int> boxed(int value) { return std::make_shared<const int>(value); }

// Throws on a negative value.
const Query<Handle, Slot, int> CHECKED{"checked", [](const Handle& db, Slot slot) {
                                         int value = *db.get(SLOT_VALUE, slot);
                                         if (value < 0) throw std::runtime_error("negative");
                                         return boxed(value);
                                       }};

TEST(QueryFailure, ThrowingBodyStoresNothing) {
  Handle engine;
  CountingObserver events;
  engine.set_observer(&events);
  Slot slot = engine.create_input(SLOT);
  engine.set(SLOT_VALUE, slot, boxed(-1), Durability::Low);
  EXPECT_THROW(CHECKED.fetch(engine, slot), std::runtime_error);
  // The second fetch must throw again, which shows that the first left no value behind. Neither
  // attempt is counted as a run.
  EXPECT_THROW(CHECKED.fetch(engine, slot), std::runtime_error);
  EXPECT_EQ(events.ran(), 0u);
  engine.set(SLOT_VALUE, slot, boxed(4), Durability::Low);
  EXPECT_EQ(*CHECKED.fetch(engine, slot), 4);
  EXPECT_EQ(events.ran(), 1u);
}

// Gives checked(slot), or -1 when it throws.
const Query<Handle, Slot, int> FORGIVING{"forgiving", [](const Handle& db, Slot slot) {
                                           try {
                                             // The failure is swallowed here, so the engine sees a
                                             // normal result, although CHECKED never delivered
                                             // one.
                                             return CHECKED.fetch(db, slot);
                                           } catch (const std::runtime_error&) {
                                             return boxed(-1);
                                           }
                                         }};

// FORGIVING reads no input itself. What CHECKED read before it threw must still count as its
// dependency, or the stored -1 would look valid after the slot becomes 6. The values -5, 6, -2
// cover the change from failure to success and back, with high durability throughout.
TEST(QueryFailure, ReaderThatCatchesAFailureFollowsTheFailingQuerysInputs) {
  Handle engine;
  Slot slot = engine.create_input(SLOT);
  engine.set(SLOT_VALUE, slot, boxed(-5), Durability::High);
  EXPECT_EQ(*FORGIVING.fetch(engine, slot), -1);
  engine.set(SLOT_VALUE, slot, boxed(6), Durability::High);
  EXPECT_EQ(*FORGIVING.fetch(engine, slot), 6);
  engine.set(SLOT_VALUE, slot, boxed(-2), Durability::High);
  EXPECT_EQ(*FORGIVING.fetch(engine, slot), -1);
}

// ping(k) fetches pong(k), which fetches ping(k) when the slot's value is odd.
extern const Query<Handle, Slot, int> PONG;
const Query<Handle, Slot, int> PING{"ping", [](const Handle& db, Slot slot) { return PONG.fetch(db, slot); }};
const Query<Handle, Slot, int> PONG{"pong", [](const Handle& db, Slot slot) {
                                      int value = *db.get(SLOT_VALUE, slot);
                                      // With 1 this goes back to PING and closes the cycle; with 2
                                      // it ends here and gives 2.
                                      return value % 2 == 1 ? PING.fetch(db, slot) : boxed(value);
                                    }};

TEST(QueryFailure, CycleIsABrokenInvariantNamingItsQueries) {
  Handle engine;
  Slot slot = engine.create_input(SLOT);
  engine.set(SLOT_VALUE, slot, boxed(1), Durability::Low);
  try {
    (void)PING.fetch(engine, slot);
    // Reached only if the fetch returns; FAIL then leaves the test.
    FAIL() << "no cycle found";
  } catch (const InvariantError& error) {
    // The path starts at the query fetched first and ends where it repeats. The number in brackets
    // is the input's index, 0 for the first slot created.
    EXPECT_STREQ(error.what(), "query cycle: ping(0) -> pong(0) -> ping(0)");
  }
  // The claims were released on the way out.
  engine.set(SLOT_VALUE, slot, boxed(2), Durability::Low);
  // Would fail if ping or pong were still marked as running after the exception.
  EXPECT_EQ(*PING.fetch(engine, slot), 2);
}

// Gives the body of WRITING a handle it may try to write through, since its own is const. It
// points at a local of one test, so only that test may fetch WRITING, and only after setting it.
Handle* writer_in_query = nullptr;
const Query<Handle, Slot, int> WRITING{"writing", [](const Handle&, Slot slot) {
                                         writer_in_query->set(SLOT_VALUE, slot, boxed(9), Durability::Low);
                                         return boxed(0);
                                       }};

// Runs the action and compares the whole message. A missing exception is reported without
// stopping, so the cases that follow still run; an exception of another type passes through to the
// caller.
void expect_broken(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no broken invariant, expected: " << message;
  } catch (const InvariantError& error) {
    EXPECT_EQ(error.what(), message);
  }
}

TEST(QueryFailure, WritesWhereNoneMayHappen) {
  Handle engine;
  writer_in_query = &engine;
  Slot slot = engine.create_input(SLOT);
  engine.set(SLOT_VALUE, slot, boxed(1), Durability::Low);
  // Uses the owner's handle on the owner's thread, so the running query is the only reason to
  // refuse.
  expect_broken([&] { (void)WRITING.fetch(engine, slot); }, "an input field was set inside a query");
  {
    // Confined to this block, so no snapshot is alive when the next case tries to write.
    Handle snapshot = engine.clone("test");
    expect_broken([&] { snapshot.set(SLOT_VALUE, slot, boxed(2), Durability::Low); },
                  "an input field was set on a snapshot");
    expect_broken([&] { snapshot.cancel_and_wait(); }, "exclusive access was asked on a snapshot");
  }
  // The handle is the owner's own, and only the thread is wrong. The exception is caught inside
  // the lambda, as it must not leave the thread.
  std::thread other([&] {
    expect_broken([&] { engine.set(SLOT_VALUE, slot, boxed(3), Durability::Low); },
                  "an input field was set off the owner's thread");
  });
  other.join();
  // None of the refused writes of 9, 2 and 3 may have left a trace.
  EXPECT_EQ(*engine.get(SLOT_VALUE, slot), 1);
}

TEST(QueryFailure, ReadsAndCreationsThatCannotBe) {
  Handle engine;
  Slot slot = engine.create_input(SLOT);
  engine.set(SLOT_VALUE, slot, boxed(1), Durability::Low);
  expect_broken([&] { (void)engine.get(SLOT_OTHER, slot); }, "the field Slot.other of input 0 was read but never set");
  // Only input 0 exists, so this id is made by hand. Reading it gives the same message as a field
  // never set, while writing to it, below, names the missing input.
  expect_broken([&] { (void)engine.get(SLOT_VALUE, Slot{7}); },
                "the field Slot.value of input 7 was read but never set");
  expect_broken([&] { engine.set(SLOT_VALUE, Slot{7}, boxed(1), Durability::Low); },
                "the field Slot.value of input 7, which does not exist, was set");
  // Refused although just one slot exists: what counts is how the kind's input was created, not
  // how many there are.
  expect_broken([&] { (void)engine.singleton(SLOT); }, "the input kind Slot of many inputs was read as a singleton");
  (void)engine.create_singleton(ONLY);
  expect_broken([&] { (void)engine.create_singleton(ONLY); }, "the singleton input Only was created twice");
  // Once the singleton exists, the ordinary way of creating an input is closed for that kind as
  // well.
  expect_broken([&] { (void)engine.create_input(ONLY); }, "the singleton input Only got a second input");
}

}  // namespace
}  // namespace quelm::query
