#include "query/ingredient.hpp"

#include <atomic>

namespace quelm::query {
namespace {

// Ids are global, so one declaration serves every engine.
std::atomic<uint32_t>& next_ingredient_id() {
  static std::atomic<uint32_t> next{0};
  return next;
}

}  // namespace

Ingredient::Ingredient(std::string_view name, IngredientKind kind, const Ingredient* parent)
    : name_(name), parent_(parent), id_(next_ingredient_id().fetch_add(1, std::memory_order_relaxed)), kind_(kind) {}

}  // namespace quelm::query
