#pragma once
// Recursion whose stack grows on demand.
//
// Deep input must never overflow the stack, yet a tree walk written as plain
// recursion is far easier to read and to keep right than the same walk as an
// explicit-stack machine. `with_stack_room(body)` lets a recursive layer stay
// recursive: put it at the one place where the layer descends into a child,
//
//   std::string Projector::node(const SyntaxNode& n) {
//     return with_stack_room([&] { return dispatch(n); });
//   }
//
// and the depth of the recursion is limited by memory alone. While more than
// STACK_ROOM_MARGIN bytes of the current thread's stack are left, `body` is
// simply called; the check is a thread-local read and a compare. Otherwise
// `body` runs on a fresh thread with a stack of STACK_SEGMENT_SIZE bytes, the
// caller waits for it, and gets its result back or its exception rethrown.
// The recursion then goes on, on the new stack, until that one runs low too.
// Every recursive path must pass through a call: a helper that recurses on
// its own, beside the layer's dispatch, needs one of its own.
//
// The margin must hold everything a layer does between two calls of
// `with_stack_room`: the frames of one level of the recursion and the leaf
// work below the last level (allocation, Unicode tables, starting a thread).
// One level of the projection takes 0.4 to 0.6 KB of stack in a Release build
// and 3 to 7.5 KB under AddressSanitizer; the margin of 512 KB holds some
// seventy levels of the latter. A segment of 256 MB holds about 450,000
// levels of the projection, so even a million levels start only a few
// threads; a segment's memory is taken only as its stack is used.
//
// Each thread reads its stack's bounds once, on first use (for the main
// thread glibc derives them from the stack's resource limit). The code inside
// `body` runs on another thread when the stack was low: it must not rely on
// thread-local state of the caller (the thread's name is carried over for
// logs). Code on a switched stack (a signal handler on an alternate stack, a
// coroutine) must not use this.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace quelm {

inline constexpr size_t STACK_ROOM_MARGIN = size_t{512} << 10;
inline constexpr size_t STACK_SEGMENT_SIZE = size_t{256} << 20;

namespace stack_room_detail {

// The lowest frame address at which the current thread still has the margin
// left; the largest address until the thread has learnt its bounds, so that
// the first check takes the slow path.
extern constinit thread_local uintptr_t lowest_roomy_frame;

// The slow path of the check: learns the bounds on a thread's first use.
bool learn_and_check(uintptr_t frame);

// Runs `body` on a fresh thread with a stack of STACK_SEGMENT_SIZE bytes and
// waits for it; its exception is rethrown here.
void run_on_new_stack(const std::function<void()>& body);

}  // namespace stack_room_detail

// Whether more than STACK_ROOM_MARGIN bytes of the current stack are left.
// The frame address, unlike a local variable's, is on the real stack under
// AddressSanitizer too.
inline bool has_stack_room() {
  auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (frame >= stack_room_detail::lowest_roomy_frame) [[likely]]
    return true;
  return stack_room_detail::learn_and_check(frame);
}

namespace stack_room_detail {

// Out of line, so that the check's callers keep small frames.
template <typename Body>
[[gnu::noinline, gnu::cold]] std::invoke_result_t<Body&> call_on_new_stack(Body& body) {
  using Value = std::invoke_result_t<Body&>;
  if constexpr (std::is_void_v<Value>) {
    run_on_new_stack([&] { body(); });
  } else {
    std::optional<Value> value;
    run_on_new_stack([&] { value.emplace(body()); });
    return std::move(*value);
  }
}

}  // namespace stack_room_detail

// Calls `body` here while the stack has room, else on a new stack (see above).
template <typename Body>
std::invoke_result_t<Body&> with_stack_room(Body&& body) {
  static_assert(!std::is_reference_v<std::invoke_result_t<Body&>>, "with_stack_room hands back values");
  if (has_stack_room()) [[likely]]
    return body();
  return stack_room_detail::call_on_new_stack(body);
}

}  // namespace quelm
