#include "common/stack_room.hpp"

#include <pthread.h>

#include "common/thread.hpp"

namespace quelm::stack_room_detail {

constinit thread_local uintptr_t lowest_roomy_frame = UINTPTR_MAX;

namespace {

// The lowest address the current thread's frames may use: the bottom of its
// stack above the guard pages.
std::optional<uintptr_t> stack_bottom() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return std::nullopt;
  void* low = nullptr;
  size_t size = 0, guard = 0;
  bool known =
      pthread_attr_getstack(&attributes, &low, &size) == 0 && pthread_attr_getguardsize(&attributes, &guard) == 0;
  pthread_attr_destroy(&attributes);
  if (!known) return std::nullopt;
  return reinterpret_cast<uintptr_t>(low) + guard;
}

}  // namespace

bool learn_and_check(uintptr_t frame) {
  if (lowest_roomy_frame != UINTPTR_MAX) return false;
  std::optional<uintptr_t> bottom = stack_bottom();
  // Bounds that cannot be read: this call still runs here, and any deeper
  // one moves to a thread whose bounds can be read.
  lowest_roomy_frame = bottom ? *bottom + STACK_ROOM_MARGIN : frame;
  return frame >= lowest_roomy_frame;
}

void run_on_new_stack(const std::function<void()>& body) {
  Thread segment(current_thread_name(), body, STACK_SEGMENT_SIZE);
  segment.join();
}

}  // namespace quelm::stack_room_detail
