/*
 * Runs a function on a pthread with a chosen stack size and carries its exception back to the
 * owner. The Thread object and the running thread share one heap-allocated State, counted by two
 * owners, and the last to let go deletes it. The thread stores its outcome there before it lets
 * go; the owner reads the exception only after `pthread_join`.
 */
#include "common/thread.hpp"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/utf8.hpp"

namespace quelm {
namespace {

thread_local std::string thread_name;

}  // namespace

void set_current_thread_name(std::string_view name) {
  thread_name.assign(name);
  // `pthread_setname_np` refuses names over 15 bytes plus the terminator. If byte 15 falls inside
  // a two-byte character, the cut moves back to 14.
  size_t cut = std::min<size_t>(name.size(), 15);
  while (cut > 0 && !utf8::is_char_boundary(name, cut)) --cut;
  std::string kernel_name(name.substr(0, cut));
  pthread_setname_np(pthread_self(), kernel_name.c_str());
}

const std::string& current_thread_name() { return thread_name; }

// Shared by the owner and the thread; whichever lets go last deletes it, so a
// detached thread can outlive its owner.
struct Thread::State {
  std::string name;
  std::function<void()> body;
  std::exception_ptr error;
  pthread_t handle{};
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  std::atomic<int> owners{2};

  void let_go() {
    if (owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

static void* thread_entry(void* raw) {
  auto* state = static_cast<Thread::State*>(raw);
  if (!state->name.empty()) set_current_thread_name(state->name);
  try {
    state->body();
  } catch (...) {
    state->error = std::current_exception();
  }
  // The body's captures go now: a detached thread's owner may be long gone.
  state->body = nullptr;
  {
    // The flag changes under the mutex so that the timed wait in `join_for` cannot miss it, and
    // the lock is released before `let_go`, which may destroy the mutex.
    std::lock_guard lock(state->mutex);
    state->finished = true;
    state->ended.notify_all();
  }
  state->let_go();
  return nullptr;
}

Thread::Thread(std::string name, std::function<void()> body, size_t stack_size) : state_(new State) {
  state_->name = std::move(name);
  state_->body = std::move(body);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_size);
  int rc = pthread_create(&state_->handle, &attr, thread_entry, state_);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // The count is still 2 here, so `let_go` would only lower it to 1 and leak the state; hence
    // the direct delete.
    delete std::exchange(state_, nullptr);  // the thread never held it
    throw std::system_error(rc, std::generic_category(), "failed to start a thread");
  }
}

Thread::Thread(Thread&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // An old thread is waited for before it is replaced; an exception it kept is dropped with its
    // state.
    if (joinable()) {
      pthread_join(state_->handle, nullptr);
      state_->let_go();
    }
    state_ = std::exchange(other.state_, nullptr);
  }
  return *this;
}

Thread::~Thread() {
  if (joinable()) {
    pthread_join(state_->handle, nullptr);
    state_->let_go();
  }
}

void Thread::join() {
  if (!joinable()) return;
  pthread_join(state_->handle, nullptr);
  // Copied out first, because `let_go` may delete the state that holds it.
  std::exception_ptr error = state_->error;
  std::exchange(state_, nullptr)->let_go();
  if (error) std::rethrow_exception(error);
}

bool Thread::join_for(std::chrono::milliseconds timeout) {
  if (!joinable()) return true;
  bool finished = false;
  {
    std::unique_lock lock(state_->mutex);
    finished = state_->ended.wait_for(lock, timeout, [&] { return state_->finished; });
  }
  if (!finished) {
    detach();
    return false;
  }
  pthread_join(state_->handle, nullptr);
  std::exchange(state_, nullptr)->let_go();
  return true;
}

void Thread::detach() {
  if (!joinable()) return;
  pthread_detach(state_->handle);
  std::exchange(state_, nullptr)->let_go();
}

void run_with_large_stack(std::function<void()> body, size_t stack_size) {
  Thread thread("", std::move(body), stack_size);
  thread.join();
}

}  // namespace quelm
