#include "cli/full_diff.hpp"

#include <string>

#include <gtest/gtest.h>

using quelm::cli::render_full_diff;

namespace {

TEST(FullDiff, ShowsEveryLineWithItsMark) {
  struct Case {
    std::string old_text;
    std::string new_text;
    std::string diff;
  };
  const Case cases[] = {
      {"a\nb\n", "a\nb\n", " a\n b\n"},
      {"", "a\n", "+a\n"},
      {"A\nB\nC\n", "B\nA\nC\n", "-A\n B\n+A\n C\n"},
      // A replacement shows all its old lines, then all its new ones.
      {"a\nb\nc\n", "x\ny\nc\n", "-a\n-b\n+x\n+y\n c\n"},
      // A last line without a break gets one.
      {"a\nb", "a\nb\n", " a\n-b\n+b\n"},
      {"a\nb", "a\nc", " a\n-b\n+c\n"},
      {"a\r\nb\r\n", "a\r\nc\r\n", " a\r\n-b\r\n+c\r\n"},
      // A line ended by a lone "\r" gets "\n" after it.
      {"a\rb\n", "a\rc\n", " a\r\n-b\n+c\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render_full_diff(c.old_text, c.new_text), c.diff)
        << testing::PrintToString(c.old_text) << " -> " << testing::PrintToString(c.new_text);
}

}  // namespace
