/*
 * Puts a found value into words for error messages. Most kinds map to a fixed word or a quoted
 * value; floats take more work, because TOML and JSON values are written differently. Both float
 * forms start from the same shortest digits and decimal point position, and differ in when they
 * switch to an exponent.
 */
#include "config/value_description.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "common/escape.hpp"

namespace quelm::config {

namespace {

// The shortest decimal digits that read back as `value` (finite, sign
// dropped) and the position of the decimal point relative to them:
// 1.5 gives "15" and 1, 100 gives "1" and 3, 0.001 gives "1" and -2.
struct Digits {
  std::string digits;
  int point;
};

Digits shortest_digits(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t e = text.find('e');
  Digits out;
  for (char c : text.substr(0, e))
    if (c != '.') out.digits.push_back(c);
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so a plus is skipped along with the `e`.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  out.point = exponent + 1;
  return out;
}

}  // namespace

std::string full_decimal_float(double value) {
  // NaN and infinities must be handled before shortest_digits, which relies on finding an `e` in
  // the text.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  Digits d = shortest_digits(value);
  auto count = static_cast<int>(d.digits.size());
  // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
  // comes out as "-0.0".
  std::string out = std::signbit(value) ? "-" : "";
  // For 0.001 the digits are "1" and the point is -2, so two zeros go between "0." and the digit.
  if (d.point <= 0) {
    out.append("0.");
    out.append(static_cast<size_t>(-d.point), '0');
    out.append(d.digits);
  } else if (d.point >= count) {
    out.append(d.digits);
    // For 100 the digits are "1" and the point is 3, so two zeros are added before ".0".
    out.append(static_cast<size_t>(d.point - count), '0');
    out.append(".0");
  } else {
    out.append(d.digits, 0, static_cast<size_t>(d.point));
    out.push_back('.');
    out.append(d.digits, static_cast<size_t>(d.point));
  }
  return out;
}

std::string shortest_float(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string out = std::signbit(value) ? "-" : "";
  if (value == 0) return out + "0.0";
  Digits d = shortest_digits(value);
  auto count = static_cast<int>(d.digits.size());
  int point = d.point;
  // The limit of 16 is on digits before the point: 1e15 has point 16 and is written out as
  // 1000000000000000.0, while 1e16 has point 17 and falls through to the exponent form. At the
  // small end 0.00001 has point -4 and is written out, but 1e-6 has point -5 and is not.
  if (point >= count && point <= 16) {
    // 1234e7 -> 12340000000.0
    out.append(d.digits);
    out.append(static_cast<size_t>(point - count), '0');
    out.append(".0");
  } else if (point > 0 && point <= 16) {
    // 1234e-2 -> 12.34
    out.append(d.digits, 0, static_cast<size_t>(point));
    out.push_back('.');
    out.append(d.digits, static_cast<size_t>(point));
  } else if (point > -5 && point <= 0) {
    // 1234e-6 -> 0.001234
    out.append("0.");
    out.append(static_cast<size_t>(-point), '0');
    out.append(d.digits);
  } else {
    // 1e30, 1.234e33, 1e-7
    out.push_back(d.digits[0]);
    if (count > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    // One digit now stands before the point, so the exponent is one less than the position: point
    // 17 gives e16. No plus sign or padding is written.
    out.append(fmt::format("e{}", point - 1));
  }
  return out;
}

std::string describe_string(std::string_view text) { return "string " + debug_quoted(text, InvalidByte::Replaced); }

std::string describe_integer(const toml::Integer& value) {
  switch (value.width()) {
    case toml::IntegerWidth::I128: return fmt::format("integer `{}` as i128", value.to_decimal());
    case toml::IntegerWidth::U128: return fmt::format("integer `{}` as u128", value.to_decimal());
    default: return fmt::format("integer `{}`", value.to_decimal());
  }
}

std::string describe_toml_float(double value) { return fmt::format("floating point `{}`", full_decimal_float(value)); }

std::string describe_json_float(double value) { return fmt::format("floating point `{}`", shortest_float(value)); }

std::string describe(const ConfigValue& value) {
  switch (value.kind()) {
    case ValueKind::Null: return "null";
    case ValueKind::Boolean: return value.boolean() ? "boolean `true`" : "boolean `false`";
    case ValueKind::Integer: return describe_integer(value.integer());
    case ValueKind::Float:
      // The source matters for large and small values: 1e16 reads "10000000000000000.0" from TOML
      // and "1e16" from JSON.
      return value.from_json() ? describe_json_float(value.floating()) : describe_toml_float(value.floating());
    case ValueKind::String: return describe_string(value.string());
    case ValueKind::Array: return "sequence";
    case ValueKind::Table: return "map";
  }
  return "map";
}

}  // namespace quelm::config
