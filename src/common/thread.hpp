#pragma once
// Threads with a name and a large stack. Parsers and walkers recurse on real
// input, so every worker gets room for deep nesting.

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace quelm {

inline constexpr size_t LARGE_STACK_SIZE = size_t{256} << 20;

// Names the calling thread. Linux keeps 15 bytes, so the kernel gets the name
// cut on a character boundary; `current_thread_name` keeps it whole for logs.
void set_current_thread_name(std::string_view name);
const std::string& current_thread_name();

class Thread {
 public:
  Thread() = default;
  // Starts `body` on a new thread with the given name and stack size. An
  // exception escaping `body` is kept and rethrown by `join`.
  Thread(std::string name, std::function<void()> body, size_t stack_size = LARGE_STACK_SIZE);
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread();  // joins if still joinable

  bool joinable() const { return state_ != nullptr; }
  void join();
  // Waits at most `timeout`: true (and joined, an escaped exception dropped)
  // when the thread ended in time, false when it is left to run on, detached.
  bool join_for(std::chrono::milliseconds timeout);
  // Lets the thread run on without an owner; it cleans up after itself.
  void detach();

  struct State;  // opaque; shared with the thread's entry function

 private:
  State* state_ = nullptr;
};

// Runs `body` on a fresh thread with a large stack and waits for it; an
// exception from `body` is rethrown here.
void run_with_large_stack(std::function<void()> body, size_t stack_size = LARGE_STACK_SIZE);

}  // namespace quelm
