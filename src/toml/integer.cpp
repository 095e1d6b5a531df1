/*
 * Converts between 64-bit integers and the sign-and-magnitude form, picks the narrowest width
 * class and prints decimals. Each range check compares the 128-bit magnitude first, so the
 * narrowing casts after it lose nothing.
 */
#include "toml/integer.hpp"

#include <algorithm>
#include <limits>

namespace quelm::toml {

namespace {

constexpr unsigned __int128 U64_MAX = std::numeric_limits<uint64_t>::max();
constexpr unsigned __int128 I64_MAX = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

}  // namespace

Integer Integer::from_i64(int64_t value) {
  if (value >= 0) return {static_cast<unsigned __int128>(value), false};
  // Negating in unsigned arithmetic keeps the smallest value exact.
  return {static_cast<unsigned __int128>(-static_cast<uint64_t>(value)), true};
}

Integer Integer::from_u64(uint64_t value) { return {value, false}; }

IntegerWidth Integer::width() const {
  if (negative) {
    // The negative side reaches one further: magnitude 2^63 is still I64, while positive 2^63 is
    // already U64.
    if (magnitude <= I64_MAX + 1) return IntegerWidth::I64;
    return IntegerWidth::I128;
  }
  if (magnitude <= I64_MAX) return IntegerWidth::I64;
  if (magnitude <= U64_MAX) return IntegerWidth::U64;
  if (magnitude < I128_MIN_MAGNITUDE) return IntegerWidth::I128;
  return IntegerWidth::U128;
}

std::optional<int64_t> Integer::to_i64() const {
  if (negative) {
    if (magnitude > I64_MAX + 1) return std::nullopt;
    // Negates modulo 2^64 before the signed cast, so magnitude 2^63 gives the smallest int64_t
    // without signed overflow.
    return static_cast<int64_t>(-static_cast<uint64_t>(magnitude));
  }
  if (magnitude > I64_MAX) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

std::optional<uint64_t> Integer::to_u64() const {
  if (negative || magnitude > U64_MAX) return std::nullopt;
  return static_cast<uint64_t>(magnitude);
}

std::string Integer::to_decimal() const {
  std::string digits;
  unsigned __int128 rest = magnitude;
  // Runs at least once, so zero prints as "0". Digits come out lowest first: -42 is collected as
  // "24-" and then reversed.
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace quelm::toml
