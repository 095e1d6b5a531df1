#pragma once
// Julia versions and the ranges of versions that compat specifiers cover.
// Everything here is a pure function over values: no state, no messages; a
// text that does not parse gives an absent result and the caller chooses the
// words.

#include <compare>
#include <cstdint>
#include <optional>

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

}  // namespace quelm::julia_version
