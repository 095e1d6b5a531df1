#include <string>

#include <gtest/gtest.h>

#include "../small_stack.hpp"

namespace quelm::format {
namespace {

using formatter_test::format_on_small_stack;
using formatter_test::repeated;

// Every node of a long chain starts a walk down the chain, so the chains
// below would cost the square of their length if each walk went all the way
// (or if the printer measured a group per member).
TEST(CallChains, LongChainsOfMemberAccessesAndOfCalls) {
  struct Case {
    const char* name;
    std::string source;
    std::string expected;
  };
  const Case cases[] = {
      {"member accesses", repeated("a", ".b", 100'000) + "\n", repeated("a", ".b", 100'000) + "\n"},
      // The lines are too long: the argument lists break.
      {"one call at the end", repeated("a", ".b", 100'000) + "(1)\n", repeated("a", ".b", 100'000) + "(\n    1,\n)\n"},
      {"one call at the start", repeated("a.b(1)", ".b", 100'000) + "\n",
       repeated("a.b(\n    1,\n)", ".b", 100'000) + "\n"},
      {"member calls", repeated("a", ".b(1)", 100'000) + "\n", repeated("a.", "\n    b(1).", 99'999) + "\n    b(1)\n"},
      {"two calls at the end", repeated("a", ".b", 100'000) + "(1).c(1)\n",
       repeated("a", ".b", 99'999) + ".\n    b(1).\n    c(1)\n"},
  };
  for (const Case& c : cases) EXPECT_TRUE(format_on_small_stack(c.source) == c.expected) << c.name;
}

}  // namespace
}  // namespace quelm::format
