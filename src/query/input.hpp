#pragma once
// Input kinds and their fields. Inputs are created and their fields set on
// the owner handle (see handle.hpp); each field is set on its own, with a
// durability class.
//
//   struct FileTag;
//   inline const query::InputKind<FileTag> FILE{"File"};
//   inline const query::Field<FileTag, std::string> FILE_TEXT{FILE, "text"};
//
//   auto file = owner.create_input(FILE);
//   owner.set(FILE_TEXT, file, std::make_shared<const std::string>("x = 1"), Durability::Low);
//   std::shared_ptr<const std::string> text = handle.get(FILE_TEXT, file);

#include <string_view>

#include "query/ingredient.hpp"

namespace quelm::query {

// A kind of input: ids are dense per kind. A kind is used either for many
// inputs (`create_input`) or for one singleton (`create_singleton`).
template <class Tag>
class InputKind final : public Ingredient {
 public:
  explicit InputKind(std::string_view name) : Ingredient(name, IngredientKind::Input) {}
};

// One field of every input of a kind; its values are shared_ptr<const T>.
template <class Tag, class T>
class Field final : public Ingredient {
 public:
  Field(const InputKind<Tag>& kind, std::string_view name) : Ingredient(name, IngredientKind::Field, &kind) {}
};

}  // namespace quelm::query
