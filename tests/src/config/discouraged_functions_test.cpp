/*
 * Pins the built-in table of discouraged functions: its exact rows, the order in which it
 * iterates, and that callers on different threads all get the address of one shared object.
 */
#include "config/discouraged_functions.hpp"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace quelm::config;

TEST(BuiltinDiscouragedFunctions, TheTenRowsInByteOrder) {
  const std::string unsafe = "prefer a safe alternative; the caller must guarantee the pointer stays valid";
  using Rows = std::vector<std::pair<std::string, std::string>>;
  const Rows expected = {
      {"cd", "use the `cd(f, dir)` do-block form so the working directory is restored"},
      {"exit", "let the caller decide when the process ends"},
      {"pointer_from_objref", unsafe},
      {"redirect_stderr", "use the `redirect_stderr(f, io)` do-block form"},
      {"redirect_stdout", "use the `redirect_stdout(f, io)` do-block form"},
      {"unsafe_load", unsafe},
      {"unsafe_pointer_to_objref", unsafe},
      {"unsafe_store!", unsafe},
      {"unsafe_string", unsafe},
      {"unsafe_wrap", unsafe},
  };
  const DiscouragedFunctionTable& table = builtin_discouraged_functions();
  // Copying the range into a vector makes order part of the comparison: `unsafe_store!` must come
  // before `unsafe_string`, since `o` sorts before `r`.
  EXPECT_EQ(Rows(table.begin(), table.end()), expected);
}

TEST(BuiltinDiscouragedFunctions, OneTableSharedByEveryThread) {
  std::vector<const DiscouragedFunctionTable*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of a vector that is already full size, so no lock is
  // needed; the joins must come before the reads.
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &builtin_discouraged_functions(); });
  for (std::thread& thread : threads) thread.join();
  for (const DiscouragedFunctionTable* table : seen) EXPECT_EQ(table, &builtin_discouraged_functions());
}
