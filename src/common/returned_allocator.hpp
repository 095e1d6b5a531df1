#pragma once
// An allocator for the large arrays of one computation that a long-running
// process runs again and again on its worker threads (a formatting of a large
// document): blocks of 1 MiB and more are mappings of their own, handed back
// to the system when freed. The heap keeps freed memory for reuse
// (keep_freed_memory), so without this a thread that ran the computation
// once would keep its largest arrays for good, and each thread has a heap
// of its own. Smaller blocks come from the heap as usual.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace quelm {

inline constexpr size_t RETURNED_BLOCK_MIN = size_t{1} << 20;

// Zeroed memory of its own mapping, `bytes` (more than zero) long, or
// std::bad_alloc; `unmap_pages` gives it back to the system at once.
void* map_pages(size_t bytes);
void unmap_pages(void* data, size_t bytes) noexcept;

template <class T>
class ReturnedAllocator {
 public:
  using value_type = T;

  ReturnedAllocator() = default;
  template <class U>
  ReturnedAllocator(const ReturnedAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (count * sizeof(T) < RETURNED_BLOCK_MIN) return std::allocator<T>().allocate(count);
    return static_cast<T*>(map_pages(count * sizeof(T)));
  }

  void deallocate(T* data, size_t count) noexcept {
    if (count * sizeof(T) < RETURNED_BLOCK_MIN) {
      std::allocator<T>().deallocate(data, count);
      return;
    }
    unmap_pages(data, count * sizeof(T));
  }

  template <class U>
  friend bool operator==(const ReturnedAllocator&, const ReturnedAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using ReturnedVector = std::vector<T, ReturnedAllocator<T>>;

}  // namespace quelm
