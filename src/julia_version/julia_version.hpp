#pragma once
// Julia versions and the ranges of versions that compat specifiers cover.
// Everything here is a pure function over values: no state, no messages; a
// text that does not parse gives an absent result and the caller chooses the
// words.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quelm::julia_version {

// Ordered by major, then minor, then patch.
struct JuliaVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t patch = 0;

  friend auto operator<=>(const JuliaVersion&, const JuliaVersion&) = default;
};

// The versions v with lower <= v and, when `upper` is present, v < upper.
struct VersionRange {
  JuliaVersion lower;
  std::optional<JuliaVersion> upper;

  friend bool operator==(const VersionRange&, const VersionRange&) = default;
};

// The smallest version above every version that agrees with `version` in its
// first `count` numbers (1 to 3): 1.2.3 and 2 give 1.3.0. None for a count of
// 0, and when the carry runs out of `major` (4294967295.x and 1 has no bound
// above it). A count above 3 is a broken invariant.
std::optional<JuliaVersion> bump_version(JuliaVersion version, uint32_t count);

// A non-empty run of ASCII digits whose value fits 32 bits.
std::optional<uint32_t> parse_version_number(std::string_view digits);

// A plain version number, such as a manifest's `julia_version`: up to three
// numbers after trimming white space, where ".", "+" and "-" all separate
// numbers and whatever follows a third separator is ignored. 1.11.0-rc1
// gives 1.11.0, 1.9 gives 1.9.0; 1., 1.x and 1.10-rc1 give none.
std::optional<JuliaVersion> parse_julia_version(std::string_view text);

// The first `count` numbers joined by "." for a count of 1 or 2, all three
// for any other count: 1, 1.2, 1.2.3.
std::string format_version(JuliaVersion version, uint32_t count);

// The first two "."-separated numbers of a text such as "1.10" or "1.10.2"
// (the rest is not looked at), each allowed one leading "+". Names of
// versioned manifests and environment folders carry them.
std::optional<std::pair<uint32_t, uint32_t>> parse_major_minor(std::string_view text);

}  // namespace quelm::julia_version
