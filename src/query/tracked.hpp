#pragma once
// Tracked queries: memoised functions of one key, over inputs and other
// queries. A body gets the database object it was fetched with and reads
// through it; everything it reads is recorded, in order, as the memo's reads.
//
//   std::shared_ptr<const Model> model_body(const Db& db, File file) { ... }
//   inline const query::Query<Db, File, Model> MODEL{"model", model_body, query::equal_values<Model>};
//   std::shared_ptr<const Model> model = MODEL.fetch(db, file);
//
// `Db` is query::Handle or a type with `const query::Handle& query_handle()
// const`. Bodies must be functions of what they read: no other state, no
// writes. A body that throws stores nothing; the next fetch runs it again.

#include <concepts>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "common/invariant.hpp"
#include "query/handle.hpp"
#include "query/ingredient.hpp"
#include "query/keys.hpp"

namespace quelm::query {

inline const Handle& query_handle(const Handle& handle) { return handle; }
template <class Db>
const Handle& query_handle(const Db& db) {
  return db.query_handle();
}

// The equality of values with operator==.
template <class V>
bool equal_values(const V& left, const V& right) {
  return left == right;
}

class QueryBase : public Ingredient {
 public:
  // Without an equality every new run counts as a change.
  bool has_equality() const { return has_equality_; }
  virtual std::shared_ptr<const void> execute(const Handle& handle, DbRef db, uint32_t key) const = 0;
  virtual bool equal(const void* left, const void* right) const = 0;

 protected:
  QueryBase(std::string_view name, bool has_equality)
      : Ingredient(name, IngredientKind::Query), has_equality_(has_equality) {}
  ~QueryBase() = default;

 private:
  bool has_equality_;
};

template <class Db, class K, class V>
class Query final : public QueryBase {
  static_assert(Key<K>, "a query key is a dense id type (Unit, InputId, Interned)");

 public:
  using Body = std::shared_ptr<const V> (*)(const Db& db, K key);
  using Equal = bool (*)(const V& left, const V& right);

  Query(std::string_view name, Body body, Equal equal = nullptr)
      : QueryBase(name, equal != nullptr), body_(body), equal_(equal) {}

  // The query's value for `key`: the memo when it holds, else a run.
  // Throws `Cancelled` on a snapshot while a write waits.
  std::shared_ptr<const V> fetch(const Db& db, K key) const {
    DbRef ref{&db, &typeid(Db)};
    return std::static_pointer_cast<const V>(query_handle(db).fetch_raw(*this, ref, key.index()));
  }
  std::shared_ptr<const V> fetch(const Db& db) const requires std::same_as<K, Unit> { return fetch(db, Unit{}); }

  std::shared_ptr<const void> execute(const Handle& handle, DbRef db, uint32_t key) const override {
    std::shared_ptr<const V> value = body_(db_of(handle, db), K::from_index(key));
    require(value != nullptr, "a query body gave no value");
    return value;
  }
  bool equal(const void* left, const void* right) const override {
    return equal_(*static_cast<const V*>(left), *static_cast<const V*>(right));
  }

 private:
  // While checking reads the engine runs bodies with the database object of
  // the fetch that asked; a query over bare handles takes the handle itself.
  static const Db& db_of(const Handle& handle, DbRef db) {
    if constexpr (std::same_as<Db, Handle>) {
      (void)db;
      return handle;
    } else {
      require(db.type != nullptr && *db.type == typeid(Db), "a query was fetched with a database of another type");
      return *static_cast<const Db*>(db.db);
    }
  }

  Body body_;
  Equal equal_;
};

}  // namespace quelm::query
