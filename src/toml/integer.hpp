#pragma once
// A TOML integer as wide as the reader accepts: anything from the smallest
// signed 128-bit value to the largest unsigned one. Configuration readers
// describe values beyond the 64-bit ranges differently, so the width class is
// part of the value.

#include <cstdint>
#include <optional>
#include <string>

namespace quelm::toml {

// The narrowest class that holds the value, in this order of preference:
// i64, then u64 (positive above the signed range), then i128, then u128
// (positive above the signed 128-bit range).
enum class IntegerWidth : uint8_t { I64, U64, I128, U128 };

struct Integer {
  // Absolute value; `negative` is never set for zero.
  unsigned __int128 magnitude = 0;
  bool negative = false;

  static Integer from_i64(int64_t value);
  static Integer from_u64(uint64_t value);

  IntegerWidth width() const;
  std::optional<int64_t> to_i64() const;
  std::optional<uint64_t> to_u64() const;
  // Decimal, with a minus sign when negative.
  std::string to_decimal() const;

  friend bool operator==(const Integer&, const Integer&) = default;
};

// 2^127: the magnitude of the smallest signed 128-bit value.
inline constexpr unsigned __int128 I128_MIN_MAGNITUDE = static_cast<unsigned __int128>(1) << 127;

}  // namespace quelm::toml
