/*
 * Classifies a number token and converts it to a 128-bit integer or a double. read_number_literal
 * handles the radix prefixes first, then takes off one sign, recognizes inf and nan, and sends
 * anything with a dot or exponent to decimal_float; the rest is a decimal integer. Each path
 * checks the digits and underscores before converting, because accumulate and digit_value do no
 * checking of their own. Failures come back as messages that quote a shortened token.
 */
#include "toml/number_literals.hpp"

#include <locale.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace quelm::toml {

namespace {

constexpr unsigned __int128 U128_MAX = ~static_cast<unsigned __int128>(0);

// Tokens in messages are cut, so a megabyte of digits stays one line.
std::string shown(std::string_view token) {
  constexpr size_t LIMIT = 40;
  if (token.size() <= LIMIT) return std::string(token);
  return fmt::format("{}...", token.substr(0, LIMIT));
}

std::unexpected<std::string> invalid(std::string_view token) {
  return std::unexpected(fmt::format("invalid number `{}`", shown(token)));
}

bool is_decimal(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_binary(char c) { return c == '0' || c == '1'; }

// Digits with single underscores between them: "1_000", not "_1", "1_" or "1__0".
bool digits_with_underscores(std::string_view s, bool (*is_digit)(char)) {
  // With a digit at both ends, an underscore can only stand inside, so the reads of `s[i - 1]` and
  // `s[i + 1]` below stay in bounds.
  if (s.empty() || !is_digit(s.front()) || !is_digit(s.back())) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      if (!is_digit(s[i + 1]) || !is_digit(s[i - 1])) return false;
    } else if (!is_digit(s[i])) {
      return false;
    }
  }
  return true;
}

// Relies on the ASCII order of digits, then capitals, then small letters; the character must
// already be a valid digit.
unsigned digit_value(char c) {
  if (c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// Accumulates validated digits; false when the value leaves 128 bits.
bool accumulate(std::string_view digits, unsigned radix, unsigned __int128& out) {
  unsigned __int128 value = 0;
  for (char c : digits) {
    if (c == '_') continue;
    unsigned d = digit_value(c);
    // Tests before multiplying, since the product itself could wrap. With a limit of 255 and radix
    // 10, value 25 may take digit 5, as (255 - 5) / 10 is 25, but not digit 6, which gives 24.
    if (value > (U128_MAX - d) / radix) return false;
    value = value * radix + d;
  }
  out = value;
  return true;
}

std::unexpected<std::string> out_of_range(std::string_view token) {
  return std::unexpected(fmt::format("integer `{}` is out of range", shown(token)));
}

Result<NumberLiteral> prefixed_integer(std::string_view token) {
  // The caller has checked for `0x`, `0o` or `0b` with at least one character after it, so the
  // last case is binary.
  unsigned radix = token[1] == 'x' ? 16 : token[1] == 'o' ? 8 : 2;
  bool (*is_digit)(char) = radix == 16 ? is_hex : radix == 8 ? is_octal : is_binary;
  std::string_view digits = token.substr(2);
  if (!digits_with_underscores(digits, is_digit)) return invalid(token);
  NumberLiteral literal;
  if (!accumulate(digits, radix, literal.integer.magnitude)) return out_of_range(token);
  return literal;
}

// Whole-number part of a decimal: no leading zeros.
bool decimal_whole(std::string_view digits) {
  if (!digits_with_underscores(digits, is_decimal)) return false;
  // Accepts "0" but refuses "00" and "0_1".
  return digits.size() == 1 || digits.front() != '0';
}

double parse_double(const std::string& cleaned, bool& overflow) {
  double value = 0;
  auto [ptr, ec] = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
  overflow = false;
  if (ec == std::errc()) return value;
  // Out of range: tell overflow from underflow (which rounds to zero or a
  // subnormal value) with strtod in the C locale.
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  // An overflow such as 1e400 comes back infinite and is reported; 1e-400 comes back as zero and
  // is accepted.
  value = strtod_l(cleaned.c_str(), nullptr, c_locale);
  overflow = std::isinf(value);
  return value;
}

Result<NumberLiteral> decimal_float(std::string_view token, bool negative, std::string_view body) {
  size_t dot = body.find('.');
  size_t exp = body.find_first_of("eE");
  // npos is the largest size_t, so the minimum picks whichever mark is present, or the earlier of
  // the two.
  std::string_view whole = body.substr(0, std::min(dot, exp));
  if (!decimal_whole(whole)) {
    // Only picks the clearer message: "01.5" is told about its leading zero, "x.5" is just
    // invalid.
    if (whole.size() > 1 && whole.front() == '0' && digits_with_underscores(whole, is_decimal))
      return std::unexpected(fmt::format("leading zeros are not allowed in `{}`", shown(token)));
    return invalid(token);
  }
  if (dot != std::string_view::npos) {
    if (exp != std::string_view::npos && exp < dot) return invalid(token);
    // In "6.02e23" the dot is at 1 and the exponent at 4, so the fraction is the 2 characters from
    // index 2. Without an exponent, npos as the count takes the rest.
    std::string_view fraction = body.substr(dot + 1, exp == std::string_view::npos ? exp : exp - dot - 1);
    if (!digits_with_underscores(fraction, is_decimal)) return invalid(token);
  }
  if (exp != std::string_view::npos) {
    std::string_view exponent = body.substr(exp + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
    if (!digits_with_underscores(exponent, is_decimal)) return invalid(token);
  }
  std::string cleaned;
  cleaned.reserve(body.size());
  // std::from_chars would stop at an underscore.
  for (char c : body)
    if (c != '_') cleaned.push_back(c);
  bool overflow = false;
  double value = parse_double(cleaned, overflow);
  if (overflow) return std::unexpected(fmt::format("float `{}` is out of range", shown(token)));
  NumberLiteral literal;
  literal.is_float = true;
  // Applying the sign last keeps "-0.0" a negative zero.
  literal.floating = negative ? -value : value;
  return literal;
}

}  // namespace

Result<NumberLiteral> read_number_literal(std::string_view token) {
  // Tested before the sign is removed, so "+0xFF" is not taken as hexadecimal and fails the
  // decimal digit check.
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'o' || token[1] == 'b'))
    return prefixed_integer(token);
  bool negative = false;
  std::string_view body = token;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "inf" || body == "nan") {
    NumberLiteral literal;
    literal.is_float = true;
    double magnitude =
        body == "inf" ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    literal.floating = negative ? -magnitude : magnitude;
    return literal;
  }
  // Prefixed tokens are already gone, so an `e` here cannot be a hexadecimal digit.
  if (body.find_first_of(".eE") != std::string_view::npos) return decimal_float(token, negative, body);
  if (!digits_with_underscores(body, is_decimal)) return invalid(token);
  if (body.size() > 1 && body.front() == '0')
    return std::unexpected(fmt::format("leading zeros are not allowed in `{}`", shown(token)));
  NumberLiteral literal;
  if (!accumulate(body, 10, literal.integer.magnitude)) return out_of_range(token);
  if (negative) {
    // A negative value may reach exactly 2^127, while a positive one may use all 128 bits.
    if (literal.integer.magnitude > I128_MIN_MAGNITUDE) return out_of_range(token);
    // "-0" becomes plain zero, which keeps equal integers equal under the memberwise comparison.
    literal.integer.negative = literal.integer.magnitude != 0;
  }
  return literal;
}

}  // namespace quelm::toml
