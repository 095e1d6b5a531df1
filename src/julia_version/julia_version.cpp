/*
 * Reads, prints and steps version numbers. Both text parsers hand their numeric pieces to
 * parse_version_number but differ in leniency: parse_julia_version trims white space and accepts a
 * lone number, while parse_major_minor does not trim and needs a dot. bump_version supplies
 * exclusive upper bounds for ranges.
 */
#include "julia_version/julia_version.hpp"

#include <array>
#include <limits>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "common/unicode_text.hpp"

namespace quelm::julia_version {

std::optional<JuliaVersion> bump_version(JuliaVersion version, uint32_t count) {
  require(count <= 3, "a version has three numbers");
  if (count == 0) return std::nullopt;
  std::array<uint32_t, 3> numbers = {version.major, version.minor, version.patch};
  // Clearing the later numbers makes the result the lowest version of the next group. With
  // 1.4294967295.5 and 2, patch becomes 0, minor wraps to 0 and the carry gives 2.0.0.
  for (uint32_t i = count; i < 3; ++i) numbers[i] = 0;
  // Add one to number `count`, carrying into the numbers before it.
  for (uint32_t i = count; i-- > 0;) {
    if (numbers[i] != std::numeric_limits<uint32_t>::max()) {
      ++numbers[i];
      return JuliaVersion{numbers[0], numbers[1], numbers[2]};
    }
    numbers[i] = 0;
  }
  return std::nullopt;
}

std::optional<uint32_t> parse_version_number(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checking after every digit keeps `value` within 32 bits before the next multiplication, so
    // the 64-bit arithmetic cannot overflow.
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<JuliaVersion> parse_julia_version(std::string_view text) {
  std::string_view rest = unicode::trim_white_space(text);
  std::array<uint32_t, 3> numbers = {0, 0, 0};
  for (uint32_t& number : numbers) {
    size_t separator = rest.find_first_of(".+-");
    std::optional<uint32_t> parsed = parse_version_number(rest.substr(0, separator));
    if (!parsed) return std::nullopt;
    number = *parsed;
    if (separator == std::string_view::npos) break;
    // After the third number the loop ends with the remainder unread; in 1.10-rc1 the "rc1" is
    // still taken as the third number and fails.
    rest.remove_prefix(separator + 1);
  }
  return JuliaVersion{numbers[0], numbers[1], numbers[2]};
}

std::string format_version(JuliaVersion version, uint32_t count) {
  switch (count) {
    case 1: return fmt::format("{}", version.major);
    case 2: return fmt::format("{}.{}", version.major, version.minor);
    default: return fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
  }
}

std::optional<std::pair<uint32_t, uint32_t>> parse_major_minor(std::string_view text) {
  auto number = [](std::string_view piece) {
    if (piece.starts_with('+')) piece.remove_prefix(1);
    return parse_version_number(piece);
  };
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view after = text.substr(dot + 1);
  std::optional<uint32_t> major = number(text.substr(0, dot));
  // Without a second dot the piece runs to the end of the text, so "1.10-rc1" fails on its minor.
  std::optional<uint32_t> minor = number(after.substr(0, after.find('.')));
  if (!major || !minor) return std::nullopt;
  return std::pair{*major, *minor};
}

}  // namespace quelm::julia_version
