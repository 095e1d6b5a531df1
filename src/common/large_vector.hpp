#pragma once
// Room for large arrays of plain items, under large pages.
//
// On some machines the faults of first touching a fresh buffer of many
// megabytes cost more than filling it, and a vector that outgrows its room
// copies itself into such a buffer: these helpers reserve the room up front
// and ask for large pages before anything is written there (see
// advise_huge_pages).

#include <type_traits>
#include <vector>

#include "common/system.hpp"

namespace quelm {

// Makes room for at least `count` items; a new buffer is advised before the
// items move into it.
template <class T, class Allocator>
void reserve_on_large_pages(std::vector<T, Allocator>& items, size_t count) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (count <= items.capacity()) return;
  std::vector<T, Allocator> bigger(items.get_allocator());
  bigger.reserve(count);
  advise_huge_pages(bigger.data(), bigger.capacity() * sizeof(T));
  bigger.insert(bigger.end(), items.begin(), items.end());
  items.swap(bigger);
}

// Reserves room for `count` items, or as many as fill `max_bytes`: room
// reserved and never written is only address space, so estimates can be
// generous, yet a huge input should grow as it goes rather than ask for
// all its address space at once.
template <class T, class Allocator>
void reserve_estimate_on_large_pages(std::vector<T, Allocator>& items, size_t count,
                                     size_t max_bytes = size_t{1} << 30) {
  reserve_on_large_pages(items, count < max_bytes / sizeof(T) ? count : max_bytes / sizeof(T));
}

}  // namespace quelm
