#include <string>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

const FormatOptions OPTIONS{92, 4, LineEnding::Lf};

// Formats `source` on a thread whose stack of 1 MB holds far fewer levels
// than the chains below have. The source is parsed here, as the parser's
// own depth is not in question.
std::string format_on_small_stack(const std::string& source) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  std::string formatted;
  Thread formatting(
      "formatting",
      [&] {
        FormatResult result = format_tree(parsed.root, OPTIONS);
        ASSERT_TRUE(result);
        formatted = *result;
      },
      size_t{1} << 20);
  formatting.join();
  return formatted;
}

std::string repeated(std::string_view first, std::string_view more, int count) {
  std::string text(first);
  for (int i = 0; i < count; ++i) text += more;
  return text;
}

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
      {"one call at the end", repeated("a", ".b", 100'000) + "(1)\n", repeated("a", ".b", 100'000) + "(1)\n"},
      {"one call at the start", repeated("a.b(1)", ".b", 100'000) + "\n", repeated("a.b(1)", ".b", 100'000) + "\n"},
      {"member calls", repeated("a", ".b(1)", 100'000) + "\n", repeated("a.", "\n    b(1).", 99'999) + "\n    b(1)\n"},
      {"two calls at the end", repeated("a", ".b", 100'000) + "(1).c(1)\n",
       repeated("a", ".b", 99'999) + ".\n    b(1).\n    c(1)\n"},
  };
  for (const Case& c : cases) EXPECT_TRUE(format_on_small_stack(c.source) == c.expected) << c.name;
}

}  // namespace
}  // namespace quelm::format
