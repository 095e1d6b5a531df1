#include "common/returned_allocator.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace quelm {

namespace {

constexpr uintptr_t LARGE_PAGE = uintptr_t{2} << 20;

void* map_anonymous(size_t bytes) {
  void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  return data;
}

}  // namespace

// Memory handed back is faulted in afresh by the next computation, a fault
// per page: a block of a large page or more starts on a large-page boundary
// and asks for large pages, so that the faults are few where the system
// gives such pages. The slack around the aligned block is unmapped at once.
void* map_pages(size_t bytes) {
  if (bytes < LARGE_PAGE) return map_anonymous(bytes);
  size_t mapped = bytes + LARGE_PAGE;
  auto start = reinterpret_cast<uintptr_t>(map_anonymous(mapped));
  auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  uintptr_t aligned = (start + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
  uintptr_t end = (aligned + bytes + page - 1) & ~(page - 1);
  if (aligned > start) (void)::munmap(reinterpret_cast<void*>(start), aligned - start);
  if (start + mapped > end) (void)::munmap(reinterpret_cast<void*>(end), start + mapped - end);
  (void)::madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void unmap_pages(void* data, size_t bytes) noexcept { (void)::munmap(data, bytes); }

}  // namespace quelm
