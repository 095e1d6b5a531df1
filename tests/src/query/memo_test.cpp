// Memos over inputs on one handle: what runs, what is reused, and what the
// durability and equality rules let a fetch skip.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "query/engine.hpp"

namespace quelm::query {
namespace {

struct CellTag;
const InputKind<CellTag> CELL{"Cell"};
const Field<CellTag, int> CELL_VALUE{CELL, "value"};
using Cell = InputId<CellTag>;

std::shared_ptr<const int> number(int value) { return std::make_shared<const int>(value); }

// value(cell) % 2, with equality: changes of the value that keep its parity
// are not changes for its readers.
const Query<Handle, Cell, int> PARITY{
    "parity", [](const Handle& db, Cell cell) { return number(*db.get(CELL_VALUE, cell) % 2); }, equal_values<int>};
// parity(cell) + 10, without equality.
const Query<Handle, Cell, int> PLUS_TEN{
    "plus_ten", [](const Handle& db, Cell cell) { return number(*PARITY.fetch(db, cell) + 10); }};

struct MemoTest : ::testing::Test {
  MemoTest() { engine.set_observer(&events); }
  Cell cell(int value, Durability durability = Durability::Low) {
    Cell made = engine.create_input(CELL);
    engine.set(CELL_VALUE, made, number(value), durability);
    return made;
  }
  Handle engine;
  CountingObserver events;
};

TEST_F(MemoTest, SecondFetchInARevisionRunsNothing) {
  Cell a = cell(3);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 11);
  EXPECT_EQ(events.ran(), 2u);
  events.reset();
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 11);
  EXPECT_EQ(events.runs(), 0u);
  EXPECT_EQ(events.hits(), 1u);
}

TEST_F(MemoTest, BackdatedValueLeavesReadersUnrun) {
  Cell a = cell(3);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 11);
  engine.set(CELL_VALUE, a, number(5), Durability::Low);
  events.reset();
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 11);
  EXPECT_EQ(events.same(), 1u);  // parity ran again, equal
  EXPECT_EQ(events.ran(), 0u);   // plus_ten did not
  engine.set(CELL_VALUE, a, number(4), Durability::Low);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 10);
}

// Reads cell `when` first; an odd value then reads `then`, an even one
// `otherwise`, so what the memo reads depends on what it read.
struct Choice {
  Cell when, then, otherwise;
  friend bool operator==(const Choice&, const Choice&) = default;
};
const Interner<Choice,
               decltype([](const Choice& c) { return std::hash<uint32_t>{}(c.when.value * 31 + c.then.value); })>
    CHOICES{"choices"};
const Query<Handle, Interned<Choice>, int> CHOOSE{
    "choose", [](const Handle& db, Interned<Choice> key) {
      const Choice& choice = db.lookup(CHOICES, key);
      bool odd = *PARITY.fetch(db, choice.when) == 1;
      return number(*db.get(CELL_VALUE, odd ? choice.then : choice.otherwise));
    }};

TEST_F(MemoTest, ReadsAreCheckedInOrderUpToTheFirstChange) {
  Cell when = cell(1), then = cell(10), otherwise = cell(20);
  Interned<Choice> key = engine.intern(CHOICES, Choice{when, then, otherwise});
  EXPECT_EQ(engine.intern(CHOICES, Choice{when, then, otherwise}), key);
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 10);
  // Not read: nothing runs again.
  engine.set(CELL_VALUE, otherwise, number(21), Durability::Low);
  events.reset();
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 10);
  EXPECT_EQ(events.runs(), 0u);
  EXPECT_EQ(events.verified(), 2u);  // choose, and parity on the way
  // The first read changes: choose runs and now reads `otherwise`.
  engine.set(CELL_VALUE, when, number(2), Durability::Low);
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 21);
  engine.set(CELL_VALUE, then, number(11), Durability::Low);
  events.reset();
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 21);
  EXPECT_EQ(events.runs(), 0u);
}

TEST_F(MemoTest, LowWritesSkipHighMemosByDurability) {
  Cell high = cell(3, Durability::High), low = cell(7);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, high), 11);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, low), 11);
  engine.set(CELL_VALUE, low, number(8), Durability::Low);
  events.reset();
  EXPECT_EQ(*PLUS_TEN.fetch(engine, high), 11);
  // One O(1) check of the top memo; parity(high) is not even visited.
  EXPECT_EQ(events.durable_skips(), 1u);
  EXPECT_EQ(events.verified(), 1u);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, low), 10);
}

TEST_F(MemoTest, HighMemoThatStartsReadingALowFieldIsNoLongerSkipped) {
  Cell when = cell(1, Durability::High), then = cell(10, Durability::High), otherwise = cell(20);
  Interned<Choice> key = engine.intern(CHOICES, Choice{when, then, otherwise});
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 10);
  engine.set(CELL_VALUE, otherwise, number(21), Durability::Low);
  events.reset();
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 10);
  EXPECT_EQ(events.durable_skips(), 1u);
  // Now it reads the low cell, so a low write must reach it.
  engine.set(CELL_VALUE, when, number(2), Durability::High);
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 21);
  engine.set(CELL_VALUE, otherwise, number(22), Durability::Low);
  events.reset();
  EXPECT_EQ(*CHOOSE.fetch(engine, key), 22);
  EXPECT_EQ(events.ran(), 1u);
  EXPECT_EQ(events.durable_skips(), 1u);  // parity(when) alone: it reads high cells only
}

TEST_F(MemoTest, EqualValueWhoseDurabilityDroppedCountsAsChanged) {
  // plus_ten(high) read only high fields; the cell turns low with the same
  // parity: parity is equal but low now, so plus_ten must run and become low.
  Cell a = cell(3, Durability::High);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 11);
  engine.set(CELL_VALUE, a, number(5), Durability::Low);
  events.reset();
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 11);
  EXPECT_EQ(events.ran(), 2u);
  engine.set(CELL_VALUE, a, number(6), Durability::Low);
  EXPECT_EQ(*PLUS_TEN.fetch(engine, a), 10);
}

TEST_F(MemoTest, WriteStampsTheFieldsPreviousClass) {
  // A high field set low stamps the high class: its high readers are checked.
  Cell a = cell(3, Durability::High);
  EXPECT_EQ(*PARITY.fetch(engine, a), 1);
  engine.set(CELL_VALUE, a, number(4), Durability::Low);
  EXPECT_EQ(*PARITY.fetch(engine, a), 0);
}

struct SettingsTag;
const InputKind<SettingsTag> SETTINGS{"Settings"};
const Field<SettingsTag, int> SETTINGS_BIAS{SETTINGS, "bias"};
const Query<Handle, Unit, int> BIAS{"bias", [](const Handle& db, Unit) {
                                      std::optional<InputId<SettingsTag>> settings = db.singleton(SETTINGS);
                                      return number(settings ? *db.get(SETTINGS_BIAS, *settings) : -1);
                                    }};

TEST_F(MemoTest, CreatingASingletonInvalidatesWhoFoundItMissing) {
  EXPECT_EQ(*BIAS.fetch(engine), -1);
  InputId<SettingsTag> settings = engine.create_singleton(SETTINGS);
  engine.set(SETTINGS_BIAS, settings, number(5), Durability::High);
  EXPECT_EQ(*BIAS.fetch(engine), 5);
  // Found, the singleton is no read: the memo stays high.
  Cell other = cell(0);
  engine.set(CELL_VALUE, other, number(1), Durability::Low);
  events.reset();
  EXPECT_EQ(*BIAS.fetch(engine), 5);
  EXPECT_EQ(events.durable_skips(), 1u);
  EXPECT_EQ(engine.singleton(SETTINGS), settings);
}

TEST_F(MemoTest, ValueWithoutEqualityAlwaysCountsAsChanged) {
  // plus_ten has no equality: a reader of it runs whenever it ran.
  static const Query<Handle, Cell, int> READER{
      "reader", [](const Handle& db, Cell cell) { return number(*PLUS_TEN.fetch(db, cell) * 2); }};
  static const Query<Handle, Cell, int> DIRECT{
      "direct", [](const Handle& db, Cell cell) { return number(*db.get(CELL_VALUE, cell)); }};
  static const Query<Handle, Cell, int> OVER_DIRECT{
      "over_direct", [](const Handle& db, Cell cell) { return number(*DIRECT.fetch(db, cell) % 2); }};
  Cell a = cell(3);
  EXPECT_EQ(*READER.fetch(engine, a), 22);
  EXPECT_EQ(*OVER_DIRECT.fetch(engine, a), 1);
  engine.set(CELL_VALUE, a, number(5), Durability::Low);
  events.reset();
  EXPECT_EQ(*READER.fetch(engine, a), 22);
  EXPECT_EQ(events.ran(), 0u);  // parity is equal, so plus_ten and reader stay
  EXPECT_EQ(*OVER_DIRECT.fetch(engine, a), 1);
  EXPECT_EQ(events.ran(), 2u);  // direct changed (no equality), over_direct ran
}

}  // namespace
}  // namespace quelm::query
