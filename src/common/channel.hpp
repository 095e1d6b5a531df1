#pragma once
// Unbounded multi-producer, multi-consumer channels, and `select` over
// receivers.
//
// `make_channel<T>()` gives a sending and a receiving end. Both ends can be
// copied (cloned) and handed to other threads. A channel closes when its last
// sender is released or when any sender calls `close()`; receivers then take
// what is queued and see the channel closed after it. When every receiver is
// gone, sends fail. Sending never blocks: the queue has no limit, so a thread
// that writes before it reads can never deadlock against its peer.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quelm {

namespace channel_detail {

// Wakes one `select` call when any of the channels it watches changes.
struct SelectWaker {
  std::mutex mutex;
  std::condition_variable changed;
  bool fired = false;
};

// What `select` needs of a channel, whatever its payload.
class CoreBase {
 public:
  virtual ~CoreBase() = default;

  std::mutex mutex;
  std::condition_variable readable;
  uint32_t senders = 0;
  uint32_t receivers = 0;
  bool closed = false;
  std::vector<SelectWaker*> wakers;

  bool is_closed_locked() const { return closed || senders == 0; }
  // A receive would not wait: a message is queued or the channel is closed.
  bool ready_locked() const { return !empty_locked() || is_closed_locked(); }
  virtual bool empty_locked() const = 0;
  // Wakes one blocked receiver (or all, on close) and every select.
  void notify_locked(bool all);
};

template <class T>
class Core final : public CoreBase {
 public:
  std::deque<T> items;
  bool empty_locked() const override { return items.empty(); }
};

}  // namespace channel_detail

enum class TryRecvStatus : uint8_t { Value, Empty, Closed };

template <class T>
struct TryRecv {
  TryRecvStatus status = TryRecvStatus::Empty;
  std::optional<T> value;
};

// What both ends share: a counted reference to the channel. Copying an end
// clones it; releasing the last end of a side wakes every waiter, so that
// receivers see the channel closed.
template <class T, uint32_t channel_detail::CoreBase::*COUNT>
class ChannelEnd {
 public:
  ChannelEnd() = default;
  explicit ChannelEnd(std::shared_ptr<channel_detail::Core<T>> core) : core_(std::move(core)) {}
  ChannelEnd(const ChannelEnd& other) : core_(other.core_) { attach(); }
  ChannelEnd(ChannelEnd&& other) noexcept = default;
  ChannelEnd& operator=(const ChannelEnd& other) {
    if (this != &other) {
      release();
      core_ = other.core_;
      attach();
    }
    return *this;
  }
  ChannelEnd& operator=(ChannelEnd&& other) noexcept {
    if (this != &other) {
      release();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  ~ChannelEnd() { release(); }

  bool valid() const { return core_ != nullptr; }

  // Releases this end now, as its destructor would.
  void reset() {
    release();
    core_.reset();
  }

  channel_detail::CoreBase* core() const { return core_.get(); }

 protected:
  std::shared_ptr<channel_detail::Core<T>> core_;

 private:
  void attach() {
    if (!core_) return;
    std::lock_guard lock(core_->mutex);
    ++(core_.get()->*COUNT);
  }
  void release() {
    if (!core_) return;
    std::lock_guard lock(core_->mutex);
    if (--(core_.get()->*COUNT) == 0) core_->notify_locked(true);
  }
};

template <class T>
class Sender : public ChannelEnd<T, &channel_detail::CoreBase::senders> {
 public:
  using ChannelEnd<T, &channel_detail::CoreBase::senders>::ChannelEnd;

  // False when the channel is closed or has no receiver; the value is dropped.
  bool send(T value) const { return send_or_keep(value); }

  // As `send`, but a value that cannot be sent stays with the caller.
  bool send_or_keep(T& value) const {
    if (!this->core_) return false;
    std::lock_guard lock(this->core_->mutex);
    if (this->core_->closed || this->core_->receivers == 0) return false;
    this->core_->items.push_back(std::move(value));
    this->core_->notify_locked(false);
    return true;
  }

  // As `send` for each value in turn, under one lock: a receiver that drains
  // what is queued finds them all or none. False when nothing could be sent.
  bool send_all(std::vector<T> values) const {
    if (!this->core_) return false;
    std::lock_guard lock(this->core_->mutex);
    if (this->core_->closed || this->core_->receivers == 0) return false;
    for (T& value : values) this->core_->items.push_back(std::move(value));
    this->core_->notify_locked(false);
    return true;
  }

  // Closes the channel for every end: later sends fail, receivers drain the
  // queue and then see it closed.
  void close() const {
    if (!this->core_) return;
    std::lock_guard lock(this->core_->mutex);
    this->core_->closed = true;
    this->core_->notify_locked(true);
  }
};

template <class T>
class Receiver : public ChannelEnd<T, &channel_detail::CoreBase::receivers> {
 public:
  using ChannelEnd<T, &channel_detail::CoreBase::receivers>::ChannelEnd;

  // Waits for a message; none once the channel is closed and drained.
  std::optional<T> recv() const {
    std::unique_lock lock(this->core_->mutex);
    this->core_->readable.wait(lock, [&] { return this->core_->ready_locked(); });
    return take_locked();
  }

  // Waits until `deadline` at most: Empty on a timeout.
  TryRecv<T> recv_until(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(this->core_->mutex);
    this->core_->readable.wait_until(lock, deadline, [&] { return this->core_->ready_locked(); });
    return try_take_locked();
  }

  TryRecv<T> try_recv() const {
    std::lock_guard lock(this->core_->mutex);
    return try_take_locked();
  }

  // Whether a message is queued now (a closed, drained channel holds none).
  bool has_queued() const {
    std::lock_guard lock(this->core_->mutex);
    return !this->core_->items.empty();
  }

 private:
  std::optional<T> take_locked() const {
    auto& items = this->core_->items;
    if (items.empty()) return std::nullopt;
    std::optional<T> value(std::move(items.front()));
    items.pop_front();
    return value;
  }
  TryRecv<T> try_take_locked() const {
    if (!this->core_->items.empty()) return {TryRecvStatus::Value, take_locked()};
    return {this->core_->is_closed_locked() ? TryRecvStatus::Closed : TryRecvStatus::Empty, std::nullopt};
  }
};

template <class T>
struct Channel {
  Sender<T> sender;
  Receiver<T> receiver;
};

template <class T>
Channel<T> make_channel() {
  auto core = std::make_shared<channel_detail::Core<T>>();
  core->senders = 1;
  core->receivers = 1;
  return {Sender<T>(core), Receiver<T>(core)};
}

// The index of a ready channel (one holding a message, or closed) among
// `cores`, picked at random among those ready at the same moment so that no
// channel starves another; none when `deadline` passes first (no deadline
// waits as long as it takes). Another receiver of an MPMC channel may take
// the message first: callers try to receive and select again when empty.
std::optional<size_t> select_ready(std::span<channel_detail::CoreBase* const> cores,
                                   std::optional<std::chrono::steady_clock::time_point> deadline);

// Seeds the random choice of the calling thread's selects, so that a test
// replays one order of ready channels.
void seed_select_choice(uint32_t seed);

template <class... Receivers>
std::optional<size_t> select_until(std::optional<std::chrono::steady_clock::time_point> deadline,
                                   const Receivers&... receivers) {
  channel_detail::CoreBase* cores[] = {receivers.core()...};
  return select_ready(cores, deadline);
}

template <class... Receivers>
size_t select(const Receivers&... receivers) {
  return *select_until(std::nullopt, receivers...);
}

}  // namespace quelm
