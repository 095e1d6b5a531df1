#pragma once
// Compat specifiers, the version sets of a `[compat]` entry and of
// `--julia-version`: comma-separated clauses, each a version with an optional
// operator or two versions joined by " - ". A version satisfies a specifier
// when at least one clause admits it.
//
//   1.2.3, ^1.2.3   1.2.3 up to 2.0.0      ~1.2.3      1.2.3 up to 1.3.0
//   0.2.3           0.2.3 up to 0.3.0      =1.2        exactly 1.2.0
//   >= 1.6, ≥1.6    1.6.0 and above        < 1.10      below 1.10.0
//   1.6 - 1.11      1.6.0 up to 1.12.0

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "julia_version/julia_version.hpp"

namespace quelm::julia_version {

enum class CompatOperator : uint8_t {
  Caret,    // "^", or no operator at all
  Tilde,    // "~"
  Equal,    // "="
  AtLeast,  // ">=" or "≥"
  Below,    // "<"
  Hyphen,   // two versions joined by " - "
};

// A version as written inside a specifier.
struct VersionToken {
  // Byte offsets in the whole specifier text, end exclusive; a leading "v"
  // lies before `start`.
  uint32_t start = 0;
  uint32_t end = 0;
  // How many numbers were written, 1 to 3.
  uint32_t parts = 0;
  // The numbers not written are 0.
  JuliaVersion version;

  friend bool operator==(const VersionToken&, const VersionToken&) = default;
};

struct CompatClause {
  CompatOperator op = CompatOperator::Caret;
  // The version after the operator; for `Hyphen` the lower end.
  VersionToken version;
  // `Hyphen` only: the upper end as written.
  std::optional<VersionToken> range_end;
  // The versions the clause admits: from `lower` (inclusive) up to `upper`
  // (exclusive; absent means unbounded).
  JuliaVersion lower;
  std::optional<JuliaVersion> upper;
};

struct CompatSpec {
  // In text order; never empty.
  std::vector<CompatClause> clauses;
  // The specifier as given; the token offsets index it.
  std::string text;
};

// One version of one to three dot-separated numbers, each a non-empty run
// of ASCII digits that fits 32 bits, after an optional lower-case "v". The
// text is not trimmed. `offset` is where the text starts in the specifier.
std::optional<VersionToken> parse_version_token(std::string_view text, uint32_t offset);

// None when any clause is invalid; there is no partial result.
std::optional<CompatSpec> parse_compat_spec(std::string_view text);

// The one range that covers every clause of the specifier and whatever lies
// between them: the least lower bound and the greatest upper bound (none
// when any clause is unbounded). None when the specifier is invalid.
std::optional<VersionRange> parse_julia_version_range(std::string_view text);

}  // namespace quelm::julia_version
