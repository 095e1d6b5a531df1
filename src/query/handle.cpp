/*
 * Keeps the state behind a handle and gives the typed templates their type-erased storage calls.
 * Writes go through one order: gain exclusive access, advance the revision, then change the tables
 * and stamp the durability classes that fetches compare against. Reads take no lock here and are
 * recorded in the frame of the running query, which is how a later write finds its way to the
 * memos. Snapshots are also linked into a registry, which counts those still alive.
 */
#include "query/handle.hpp"

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "query/storage/engine_state.hpp"

namespace quelm::query {
namespace {

// Both pointers of a handle move together, so a non-null engine also means that `local_` can be
// used.
detail::Engine& engine_of(const std::shared_ptr<detail::Engine>& engine) {
  require(engine != nullptr, "a moved-from query handle was used");
  return *engine;
}

// A memo's durability is the lowest among its reads, so one that read a field of class d sits at d
// or below. Stamping all those levels with, say, revision 7 makes a memo verified at 6 fail the
// durability shortcut and check its reads.
void stamp_up_to(detail::Engine& engine, Durability durability, Revision now) {
  for (size_t level = 0; level <= static_cast<size_t>(durability); ++level) engine.last_changed[level] = now;
}

std::string field_name(const Ingredient& field) { return fmt::format("{}.{}", field.parent()->name(), field.name()); }

}  // namespace

Handle::Handle() : engine_(std::make_shared<detail::Engine>()), local_(std::make_unique<detail::Local>()) {
  local_->id = engine_->new_handle_id();
}

Handle::Handle(std::shared_ptr<detail::Engine> engine, std::unique_ptr<detail::Local> local)
    : engine_(std::move(engine)), local_(std::move(local)) {}

Handle::~Handle() {
  if (engine_ == nullptr || !local_->snapshot) return;
  detail::Engine& engine = *engine_;
  std::lock_guard lock(engine.registry_mutex);
  local_->previous->next = local_->next;
  local_->next->previous = local_->previous;
  if (--engine.live_snapshots == 0) engine.registry_changed.notify_all();
}

// The registry links point at the heap-allocated Local, not at the Handle, so a move needs no
// relinking.
Handle::Handle(Handle&& other) noexcept = default;

// The old state goes into a temporary whose destructor unlinks it; assigning the members directly
// would free a Local still in the registry.
Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    Handle dropped(std::move(*this));
    engine_ = std::move(other.engine_);
    local_ = std::move(other.local_);
  }
  return *this;
}

Handle Handle::clone(std::string_view label) const {
  detail::Engine& engine = engine_of(engine_);
  auto local = std::make_unique<detail::Local>();
  local->id = engine.new_handle_id();
  local->snapshot = true;
  local->label = label;
  {
    std::lock_guard lock(engine.registry_mutex);
    local->next = &engine.snapshot_list;
    local->previous = engine.snapshot_list.previous;
    local->previous->next = local.get();
    engine.snapshot_list.previous = local.get();
    ++engine.live_snapshots;
  }
  return Handle(engine_, std::move(local));
}

// A moved-from handle answers false here instead of failing.
bool Handle::is_snapshot() const { return local_ != nullptr && local_->snapshot; }

Revision Handle::revision() const { return engine_of(engine_).revision; }

uint32_t Handle::create_input_raw(const Ingredient& kind, bool singleton) {
  detail::Engine& engine = engine_of(engine_);
  detail::gain_exclusive_access(engine, *local_, "an input was created");
  auto& inputs = static_cast<detail::InputTable&>(engine.table(kind));
  Revision now = ++engine.revision;
  if (singleton) {
    if (inputs.count != 0) invariant_failed(fmt::format("the singleton input {} was created twice", kind.name()));
    inputs.singleton = true;
    inputs.created_at = now;
    inputs.count = 1;
    // Readers that found it missing recorded a low read.
    stamp_up_to(engine, Durability::Low, now);
    return 0;
  }
  if (inputs.singleton) invariant_failed(fmt::format("the singleton input {} got a second input", kind.name()));
  // The last id given is UINT32_MAX - 1, so the count never wraps and hands out id 0 again.
  require(inputs.count != UINT32_MAX, "an input kind ran out of ids");
  return inputs.count++;
}

void Handle::set_raw(const Ingredient& field, uint32_t key, std::shared_ptr<const void> value, Durability durability) {
  detail::Engine& engine = engine_of(engine_);
  require(value != nullptr, "an input field was set to no value");
  detail::gain_exclusive_access(engine, *local_, "an input field was set");
  auto& inputs = static_cast<detail::InputTable&>(engine.table(*field.parent()));
  if (key >= inputs.count)
    invariant_failed(fmt::format("the field {} of input {}, which does not exist, was set", field_name(field), key));
  auto& table = static_cast<detail::FieldTable&>(engine.table(field));
  // Sized for all inputs at once: with 5 inputs, setting key 2 makes slots 0 to 4, and those not
  // yet set hold null, which `get_raw` rejects.
  if (table.slots.size() <= key) table.slots.resize(inputs.count);
  Revision now = ++engine.revision;
  detail::FieldSlot& slot = table.slots[key];
  // The previous durability counts, not the new one, because existing memos took theirs from the
  // old value. A first set stamps nothing, as no read of the field was recorded.
  if (slot.value != nullptr) stamp_up_to(engine, slot.durability, now);
  // Holds the old value until the function returns, so a destructor it triggers runs after the
  // slot is complete.
  std::shared_ptr<const void> old = std::exchange(slot.value, std::move(value));
  slot.changed_at = now;
  slot.durability = durability;
}

std::shared_ptr<const void> Handle::get_raw(const Ingredient& field, uint32_t key) const {
  detail::Engine& engine = engine_of(engine_);
  auto& table = static_cast<detail::FieldTable&>(engine.table(field));
  if (key >= table.slots.size() || table.slots[key].value == nullptr)
    invariant_failed(fmt::format("the field {} of input {} was read but never set", field_name(field), key));
  const detail::FieldSlot& slot = table.slots[key];
  detail::record_read(*local_, {field.id(), key}, slot.durability);
  return slot.value;
}

bool Handle::singleton_exists(const Ingredient& kind) const {
  detail::Engine& engine = engine_of(engine_);
  auto& inputs = static_cast<detail::InputTable&>(engine.table(kind));
  // No read is recorded once the singleton exists, since nothing here ever removes it.
  if (inputs.singleton) return true;
  if (inputs.count != 0)
    invariant_failed(fmt::format("the input kind {} of many inputs was read as a singleton", kind.name()));
  detail::record_read(*local_, {kind.id(), 0}, Durability::Low);
  return false;
}

uint32_t Handle::intern_raw(const InternerBase& interner, size_t hash, void* value) const {
  auto& table = static_cast<detail::InternTable&>(engine_of(engine_).table(interner));
  return table.intern(hash, value);
}

const void* Handle::lookup_raw(const InternerBase& interner, uint32_t index) const {
  auto& table = static_cast<detail::InternTable&>(engine_of(engine_).table(interner));
  return table.lookup(index);
}

void Handle::check_cancelled() const { detail::check_cancelled(engine_of(engine_), *local_); }

void Handle::cancel_and_wait() {
  detail::gain_exclusive_access(engine_of(engine_), *local_, "exclusive access was asked");
}

void Handle::set_observer(Observer* observer) {
  detail::Engine& engine = engine_of(engine_);
  // Fetches on other handles read the observer pointer without a lock, so it changes only under
  // exclusive access.
  detail::gain_exclusive_access(engine, *local_, "an observer was set");
  engine.observer = observer;
}

}  // namespace quelm::query
