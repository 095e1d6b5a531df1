#include "common/system.hpp"

#include <malloc.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

namespace quelm {

bool is_terminal(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

unsigned processor_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

const char* env_value(const char* name) { return std::getenv(name); }

std::string home_folder() {
  if (const char* home = env_value("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

void ignore_sigpipe() { std::signal(SIGPIPE, SIG_IGN); }

void keep_freed_memory() {
  // Up to 256 MiB of free memory at the top of the heap stays; blocks below
  // that size come from the heap, not from separate mappings.
  constexpr int KEPT = 256 << 20;
  mallopt(M_TRIM_THRESHOLD, KEPT);
  mallopt(M_MMAP_THRESHOLD, KEPT);
}

void return_freed_memory() { (void)malloc_trim(0); }

namespace {

// Gives the 2 MiB-aligned part of a buffer the advice; its end, or null
// when there is none.
void* advise_whole_huge_pages(void* data, size_t bytes, int advice) {
  constexpr uintptr_t HUGE_PAGE = uintptr_t{2} << 20;
  auto start = (reinterpret_cast<uintptr_t>(data) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(HUGE_PAGE - 1);
  if (start >= end) return nullptr;
  (void)::madvise(reinterpret_cast<void*>(start), end - start, advice);
  return reinterpret_cast<void*>(end);
}

}  // namespace

void advise_huge_pages(void* data, size_t bytes) { (void)advise_whole_huge_pages(data, bytes, MADV_HUGEPAGE); }

char* release_huge_pages(char* data, size_t bytes) {
  void* end = advise_whole_huge_pages(data, bytes, MADV_DONTNEED);
  return end ? static_cast<char*>(end) : data;
}

}  // namespace quelm
