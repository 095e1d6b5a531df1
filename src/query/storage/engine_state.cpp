/*
 * Makes an ingredient's table when a handle first asks for it and frees the tables with the
 * engine. Threads may race for one table without a lock: an atomic exchange decides whose stays.
 */
#include "query/storage/engine_state.hpp"

#include "common/invariant.hpp"
#include "query/tracked.hpp"

namespace quelm::query::detail {
namespace {

std::unique_ptr<Table> make_table(const Ingredient& ingredient) {
  switch (ingredient.kind()) {
    case IngredientKind::Input: return std::make_unique<InputTable>();
    case IngredientKind::Field: return std::make_unique<FieldTable>();
    case IngredientKind::Interner: return std::make_unique<InternTable>(static_cast<const InternerBase&>(ingredient));
    case IngredientKind::Query: return std::make_unique<MemoTable>(static_cast<const QueryBase&>(ingredient));
  }
  invariant_failed("an ingredient of no known kind");
}

}  // namespace

// An empty ring is its head linked to itself.
Engine::Engine() { snapshot_list.previous = snapshot_list.next = &snapshot_list; }

Engine::~Engine() {
  tables_.for_each([](std::atomic<Table*>& cell) { delete cell.load(std::memory_order_relaxed); });
}

Table& Engine::table(const Ingredient& ingredient) {
  std::atomic<Table*>& cell = tables_.at(ingredient.id());
  Table* table = cell.load(std::memory_order_acquire);
  if (table != nullptr) [[likely]]
    return *table;
  std::unique_ptr<Table> made = make_table(ingredient);
  Table* expected = nullptr;
  // A thread that loses the race frees its own table when `made` goes out of scope; the failed
  // exchange has put the winner's table in `expected`.
  if (cell.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return *made.release();
  return *expected;
}

}  // namespace quelm::query::detail
