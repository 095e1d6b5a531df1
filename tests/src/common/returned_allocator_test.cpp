#include "common/returned_allocator.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/large_vector.hpp"
#include "common/system.hpp"

using namespace quelm;

namespace {

// The process's resident memory, in MiB.
double resident_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

// Under the program's allocator settings the heap keeps what is freed; a
// large returned block goes back to the system as soon as it is freed.
TEST(ReturnedAllocator, LargeBlocksLeaveWhenFreed) {
  keep_freed_memory();
  double before = resident_mib();
  {
    ReturnedVector<uint32_t> large;
    reserve_on_large_pages(large, size_t{16} << 20);
    large.resize(large.capacity(), 7);
    // Large blocks start on a large-page boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.data()) % (uintptr_t{2} << 20), 0u);
    EXPECT_GT(resident_mib(), before + 48);
  }
  EXPECT_LT(resident_mib(), before + 16);
  // Small blocks, growth and copies behave as any vector's.
  ReturnedVector<uint32_t> small(10, 3);
  for (uint32_t i = 0; i < (1u << 19); ++i) small.push_back(i);
  ReturnedVector<uint32_t> copy = small;
  EXPECT_EQ(copy.size(), small.size());
  EXPECT_EQ(copy[5], 3u);
  EXPECT_EQ(copy.back(), (1u << 19) - 1);
}
