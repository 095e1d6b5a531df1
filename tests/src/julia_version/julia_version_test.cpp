// Plain version numbers: reading, writing, and the major.minor pairs of
// versioned file and folder names.

#include "julia_version/julia_version.hpp"

#include <gtest/gtest.h>

using namespace quelm::julia_version;

// At most three numbers are read, and what follows them is not checked. So `1.11.0-rc1` parses,
// while `1.10-rc1` fails because `rc1` stands where the third number belongs. Missing numbers
// become zero. Whitespace is trimmed at the ends only.
TEST(JuliaVersion, ParsesPlainVersionNumbers) {
  struct Case {
    const char* text;
    std::optional<JuliaVersion> version;
  };
  const Case cases[] = {
      {"1.10.2", JuliaVersion{1, 10, 2}},
      {"1.11.0-rc1", JuliaVersion{1, 11, 0}},
      {"1.9", JuliaVersion{1, 9, 0}},
      {"2", JuliaVersion{2, 0, 0}},
      {"1.2.3.4", JuliaVersion{1, 2, 3}},
      {"1.2.3+build.7", JuliaVersion{1, 2, 3}},
      // "+" and "-" separate numbers just as "." does.
      {"1+2-3", JuliaVersion{1, 2, 3}},
      {" \t1.6.7\u3000\n", JuliaVersion{1, 6, 7}},
      {"4294967295.0.4294967295", JuliaVersion{4294967295, 0, 4294967295}},
      {"1.", std::nullopt},
      {"1.x", std::nullopt},
      {"1.10-rc1", std::nullopt},
      {"1..2", std::nullopt},
      {".1", std::nullopt},
      {"v1.2", std::nullopt},
      {"4294967296", std::nullopt},
      {"1.4294967296.0", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1 .2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_julia_version(c.text), c.version) << c.text;
}

// The second argument says how many numbers to write. Values outside 1 to 3, such as 0 and 7, give
// all three.
TEST(JuliaVersion, FormatsTheFirstNumbers) {
  const JuliaVersion version{1, 20, 3};
  EXPECT_EQ(format_version(version, 1), "1");
  EXPECT_EQ(format_version(version, 2), "1.20");
  EXPECT_EQ(format_version(version, 3), "1.20.3");
  EXPECT_EQ(format_version(version, 0), "1.20.3");
  EXPECT_EQ(format_version(version, 7), "1.20.3");
  EXPECT_EQ(format_version({4294967295, 0, 0}, 2), "4294967295.0");
}

// Unlike the full parser above, this one needs both numbers: `1` alone gives nothing. Each piece
// may carry a single leading plus sign, so `1.+10` reads as 1 and 10, but a second plus, a minus
// or a plus without digits is refused.
TEST(JuliaVersion, MajorMinorOfVersionedNames) {
  using Pair = std::pair<uint32_t, uint32_t>;
  struct Case {
    const char* text;
    std::optional<Pair> pair;
  };
  const Case cases[] = {
      {"1.10", Pair{1, 10}},
      {"+1.10", Pair{1, 10}},
      {"1.+10", Pair{1, 10}},
      {"1.10.2", Pair{1, 10}},
      // Only the first two pieces are read.
      {"1.10.x", Pair{1, 10}},
      {"0.0", Pair{0, 0}},
      {"1", std::nullopt},
      {"1.", std::nullopt},
      {".1", std::nullopt},
      {"1.x", std::nullopt},
      {"+.1", std::nullopt},
      {"-1.1", std::nullopt},
      {"++1.1", std::nullopt},
      {"4294967296.0", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_major_minor(c.text), c.pair) << c.text;
}
