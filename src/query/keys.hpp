#pragma once
// Query keys: dense 32-bit ids. A memo table is an array indexed by the key,
// so every key type gives its index and is made back from it.

#include <concepts>
#include <cstdint>
#include <functional>

namespace quelm::query {

// The key of a query without arguments.
struct Unit {
  constexpr uint32_t index() const { return 0; }
  static constexpr Unit from_index(uint32_t) { return {}; }
  friend constexpr bool operator==(Unit, Unit) = default;
};

// A dense id, typed by its tag.
template <class Tag>
struct DenseId {
  uint32_t value = 0;
  constexpr uint32_t index() const { return value; }
  static constexpr DenseId from_index(uint32_t index) { return DenseId{index}; }
  friend constexpr auto operator<=>(DenseId, DenseId) = default;
};

template <class Tag>
struct InputOf;
template <class T>
struct InternedOf;

// One input of the kind `Tag`: ids are dense per kind, from 0, never reused.
template <class Tag>
using InputId = DenseId<InputOf<Tag>>;

// An interned value of type T: ids are dense per interner, from 0; the value
// lives as long as the engine.
template <class T>
using Interned = DenseId<InternedOf<T>>;

template <class K>
concept Key = requires(const K key, uint32_t index) {
  { key.index() } -> std::same_as<uint32_t>;
  { K::from_index(index) } -> std::same_as<K>;
};

}  // namespace quelm::query

template <class Tag>
struct std::hash<quelm::query::DenseId<Tag>> {
  size_t operator()(quelm::query::DenseId<Tag> id) const noexcept { return std::hash<uint32_t>{}(id.value); }
};
