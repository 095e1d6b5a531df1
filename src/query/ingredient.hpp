#pragma once
// Ingredients: the input kinds, input fields, interners and queries an
// engine stores. Each is declared once, at namespace scope, and gets a dense
// id when constructed; every engine makes its table for an ingredient on first
// use. Ingredients must outlive every engine that used them.

#include <cstdint>
#include <string_view>

namespace quelm::query {

enum class IngredientKind : uint8_t { Input, Field, Interner, Query };

class Ingredient {
 public:
  Ingredient(const Ingredient&) = delete;
  Ingredient& operator=(const Ingredient&) = delete;

  uint32_t id() const { return id_; }
  std::string_view name() const { return name_; }
  IngredientKind kind() const { return kind_; }
  // A field's input kind; none for the others.
  const Ingredient* parent() const { return parent_; }

 protected:
  Ingredient(std::string_view name, IngredientKind kind, const Ingredient* parent = nullptr);
  ~Ingredient() = default;

 private:
  std::string_view name_;
  const Ingredient* parent_;
  uint32_t id_;
  IngredientKind kind_;
};

}  // namespace quelm::query
