// Memos over inputs on one handle: what runs, what is reused, and what the
// durability and equality rules let a fetch skip.

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    "parity", [](const Handle& db, Cell cell) { return number(*db.get(CELL_VALUE, cell) % 2); },
    equal_values<int>};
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

}  // namespace
}  // namespace quelm::query
