#pragma once
// The writing handle of the database, for the input updates of this
// library. Only the owner writes; a snapshot never reaches here.

#include "db/database.hpp"
#include "query/engine.hpp"

namespace quelm::db {

// The owner's own handle, the one that writes. The database object is not
// const, so neither is the handle it holds.
inline query::Handle& owner_handle(AnalysisDatabase& db) { return const_cast<query::Handle&>(db.query_handle()); }

// The singleton of a kind, created when it is missing.
template <class Tag>
query::InputId<Tag> singleton_for_write(AnalysisDatabase& db, const query::InputKind<Tag>& kind, bool& created) {
  query::Handle& handle = owner_handle(db);
  if (std::optional<query::InputId<Tag>> id = handle.singleton(kind)) {
    created = false;
    return *id;
  }
  created = true;
  return handle.create_singleton(kind);
}

template <class Tag, class T>
void write_field(AnalysisDatabase& db, const query::Field<Tag, T>& field, query::InputId<Tag> id, T value,
                 query::Durability durability) {
  owner_handle(db).set(field, id, std::make_shared<const T>(std::move(value)), durability);
}

}  // namespace quelm::db
