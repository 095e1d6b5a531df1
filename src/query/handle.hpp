#pragma once
// Handles on an engine. The first handle, made by the default constructor,
// creates the engine and is its owner: the only handle that writes inputs,
// and only from one thread (the thread of its first write) and never inside a
// query. `clone(label)` makes a snapshot, a further handle for another
// thread. A handle is used by one thread at a time; the engine behind it is
// shared by all.
//
// A write (creating an input, setting a field) and `cancel_and_wait` first
// raise the cancellation request, then wait until every snapshot is dropped:
// computations on snapshots unwind with `Cancelled` at their next tracked
// fetch or `check_cancelled`, their jobs drop the snapshots, and the write
// goes on in a new revision. The wait has no limit; after two seconds the
// labels of the snapshots still alive are logged once, then it waits on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "query/input.hpp"
#include "query/interner.hpp"
#include "query/keys.hpp"
#include "query/observer.hpp"
#include "query/revision.hpp"

namespace quelm::query {

namespace detail {
class Engine;
struct Local;
}  // namespace detail

class QueryBase;
template <class Db, class K, class V>
class Query;

// The database object a query body gets, type-erased: the engine calls
// bodies with it when it re-runs a query while checking another's reads.
struct DbRef {
  const void* db = nullptr;
  const std::type_info* type = nullptr;
};

class Handle {
 public:
  // A new engine with no inputs, in revision 1; this handle is its owner.
  Handle();
  ~Handle();
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  // A snapshot on the same engine: one lock of the handle registry, a
  // reference count and an empty local state. `label` names it in the log
  // of a waiting write and must outlive it (a literal).
  Handle clone(std::string_view label) const;
  bool is_snapshot() const;
  Revision revision() const;

  // Input writes: owner only, outside queries; each waits for exclusive
  // access and starts a new revision.
  template <class Tag>
  InputId<Tag> create_input(const InputKind<Tag>& kind) {
    return InputId<Tag>{create_input_raw(kind, false)};
  }
  // The one input of a kind used as a singleton; creating it twice is a
  // broken invariant. Readers that found it missing run again.
  template <class Tag>
  InputId<Tag> create_singleton(const InputKind<Tag>& kind) {
    return InputId<Tag>{create_input_raw(kind, true)};
  }
  // Sets one field. A memo that read the field runs again when next
  // fetched; the write stamps every durability class up to the field's
  // previous one.
  template <class Tag, class T>
  void set(const Field<Tag, T>& field, InputId<Tag> id, std::shared_ptr<const T> value, Durability durability) {
    set_raw(field, id.index(), std::move(value), durability);
  }

  // Input reads, on every handle; inside a query they are recorded as its
  // reads. They never throw `Cancelled`. Reading a field never set, or of an
  // input that does not exist, is a broken invariant.
  template <class Tag, class T>
  std::shared_ptr<const T> get(const Field<Tag, T>& field, InputId<Tag> id) const {
    return std::static_pointer_cast<const T>(get_raw(field, id.index()));
  }
  // The singleton of a kind, or none before it is created (a read then: the
  // creation makes the reader run again).
  template <class Tag>
  std::optional<InputId<Tag>> singleton(const InputKind<Tag>& kind) const {
    if (!singleton_exists(kind)) return std::nullopt;
    return InputId<Tag>{0};
  }

  // Interning, on every handle, inside queries too; untracked.
  template <class T, class H, class E>
  Interned<T> intern(const Interner<T, H, E>& interner, T value) const {
    size_t hash = Interner<T, H, E>::hash(value);
    return Interned<T>{intern_raw(interner, hash, &value)};
  }
  template <class T, class H, class E>
  const T& lookup(const Interner<T, H, E>& interner, Interned<T> id) const {
    return *static_cast<const T*>(lookup_raw(interner, id.index()));
  }

  // On a snapshot: throws `Cancelled` while a write waits. On the owner:
  // nothing.
  void check_cancelled() const;
  // The exclusive access of a write without a write: raises the
  // cancellation request, waits until every snapshot is dropped, clears the
  // request. Owner only, outside queries.
  void cancel_and_wait();
  // Every handle of the engine reports to `observer` (none: nothing); the
  // observer must outlive its use. Owner only; waits like a write.
  void set_observer(Observer* observer);

 private:
  template <class Db, class K, class V>
  friend class Query;

  Handle(std::shared_ptr<detail::Engine> engine, std::unique_ptr<detail::Local> local);

  std::shared_ptr<const void> fetch_raw(const QueryBase& query, DbRef db, uint32_t key) const;
  uint32_t create_input_raw(const Ingredient& kind, bool singleton);
  void set_raw(const Ingredient& field, uint32_t key, std::shared_ptr<const void> value, Durability durability);
  std::shared_ptr<const void> get_raw(const Ingredient& field, uint32_t key) const;
  bool singleton_exists(const Ingredient& kind) const;
  uint32_t intern_raw(const InternerBase& interner, size_t hash, void* value) const;
  const void* lookup_raw(const InternerBase& interner, uint32_t index) const;

  std::shared_ptr<detail::Engine> engine_;
  std::unique_ptr<detail::Local> local_;
};

}  // namespace quelm::query
