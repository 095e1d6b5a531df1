#include "text/path.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quelm;
using namespace quelm::text;

TEST(NormalizePath, MakesAbsoluteAndResolvesDotsLexically) {
  fs::path cwd = fs::current_path();
  struct Case {
    fs::path input;
    fs::path expected;
  } cases[] = {
      {"a/./../b", cwd / "b"},
      {"/../b", "/../b"},  // ".." right after the root stays
      {"/a/b/../c/./d/", "/a/c/d"},
      {"/a/../../x", "/../x"},
      {"/a//b", "/a/b"},
      {"", ""},  // cannot be made absolute: left as it is
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_path(c.input), c.expected) << c.input;
}

TEST(NormalizePath, DoesNotFollowLinks) {
  // "/proc/self/cwd" is a link; ".." is removed from the text, not from its target.
  EXPECT_EQ(normalize_path("/proc/self/cwd/.."), "/proc/self");
}

TEST(ComparePaths, OrdersComponentByComponent) {
  std::vector<std::string> paths = {"a-b/x.jl", "a/b.jl", "b.jl", "./z.jl", "a/b/c.jl", "/abs.jl", "a", "../up.jl"};
  std::sort(paths.begin(), paths.end(),
            [](const std::string& x, const std::string& y) { return compare_paths(x, y) < 0; });
  // "a/b/c.jl" before "a/b.jl": the component "b" comes before "b.jl".
  std::vector<std::string> expected = {"/abs.jl", "./z.jl", "../up.jl", "a", "a/b/c.jl", "a/b.jl", "a-b/x.jl", "b.jl"};
  EXPECT_EQ(paths, expected);
}

TEST(ComparePaths, IgnoresRepeatedSeparatorsAndInnerDots) {
  EXPECT_EQ(compare_paths("a//b/", "a/./b"), std::strong_ordering::equal);
  EXPECT_EQ(compare_paths("./a", "a"), std::strong_ordering::less);
  EXPECT_EQ(compare_paths("a/\xFF", "a/b"), std::strong_ordering::greater);  // bytes as unsigned
}
