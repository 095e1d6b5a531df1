#pragma once
// Interners: values turned into dense ids usable as query keys. Interned
// values are immortal (they live as long as the engine) and never change, so
// interning and looking up are not tracked reads. Both are thread-safe and
// work on every handle, inside queries too.
//
//   inline const query::Interner<std::string> NAMES{"names"};
//   query::Interned<std::string> key = handle.intern(NAMES, "Base");
//   const std::string& name = handle.lookup(NAMES, key);

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "query/ingredient.hpp"

namespace quelm::query {

// The type-erased operations of an interner's values.
class InternerBase : public Ingredient {
 public:
  virtual bool equal(const void* stored, const void* probe) const = 0;
  // A heap copy of `*value`, moved from it.
  virtual const void* take(void* value) const = 0;
  virtual void destroy(const void* stored) const = 0;

 protected:
  explicit InternerBase(std::string_view name) : Ingredient(name, IngredientKind::Interner) {}
  ~InternerBase() = default;
};

template <class T, class Hash = std::hash<T>, class Eq = std::equal_to<T>>
class Interner final : public InternerBase {
 public:
  using Value = T;
  explicit Interner(std::string_view name) : InternerBase(name) {}

  static size_t hash(const T& value) { return Hash{}(value); }
  bool equal(const void* stored, const void* probe) const override {
    return Eq{}(*static_cast<const T*>(stored), *static_cast<const T*>(probe));
  }
  const void* take(void* value) const override { return new T(std::move(*static_cast<T*>(value))); }
  void destroy(const void* stored) const override { delete static_cast<const T*>(stored); }
};

}  // namespace quelm::query
