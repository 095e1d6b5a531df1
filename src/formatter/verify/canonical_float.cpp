#include "formatter/verify/canonical_float.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace quelm::format {

namespace {

constexpr std::string_view MINUS_SIGN = "\u2212";

// The parts of a float atom that decide its value.
struct FloatShape {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  bool has_point = false;
  bool has_exponent = false;
  bool single_precision = false;
  bool negative_exponent = false;
  std::string_view exponent_digits;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class ShapeReader {
 public:
  explicit ShapeReader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }

  // Reads "+", "-" or U+2212; whether it was a minus.
  bool sign() {
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) return text_[pos_++] == '-';
    if (text_.substr(pos_).starts_with(MINUS_SIGN)) {
      pos_ += MINUS_SIGN.size();
      return true;
    }
    return false;
  }

  std::string_view digits() {
    size_t start = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // An exponent marker: 'e', 'E', 'f' or 'F'; 0 when there is none.
  char marker() {
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E' || text_[pos_] == 'f' || text_[pos_] == 'F'))
      return text_[pos_++];
    return 0;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::optional<FloatShape> read_float_shape(std::string_view atom) {
  FloatShape shape;
  ShapeReader reader(atom);
  shape.negative = reader.sign();
  shape.integer_digits = reader.digits();
  shape.has_point = reader.take('.');
  if (shape.has_point) shape.fraction_digits = reader.digits();
  if (shape.integer_digits.empty() && shape.fraction_digits.empty()) return std::nullopt;
  if (reader.at_end()) return shape.has_point ? std::optional(shape) : std::nullopt;
  char marker = reader.marker();
  if (marker == 0) return std::nullopt;
  shape.has_exponent = true;
  shape.single_precision = marker == 'f' || marker == 'F';
  shape.negative_exponent = reader.sign();
  shape.exponent_digits = reader.digits();
  if (shape.exponent_digits.empty() || !reader.at_end()) return std::nullopt;
  return shape;
}

// The shape in the syntax that std::from_chars reads.
std::string plain_spelling(const FloatShape& shape) {
  std::string out;
  out.reserve(shape.integer_digits.size() + shape.fraction_digits.size() + shape.exponent_digits.size() + 4);
  if (shape.negative) out += '-';
  out += shape.integer_digits;
  if (shape.has_point) out += '.';
  out += shape.fraction_digits;
  if (shape.has_exponent) {
    out += 'e';
    if (shape.negative_exponent) out += '-';
    out += shape.exponent_digits;
  }
  return out;
}

// Whether a literal that lies outside the type's range is too large (rather
// than too small): the power of ten of its first significant digit is
// positive. The two sides of the range are some 600 powers of ten apart.
bool is_too_large(const FloatShape& shape) {
  int64_t magnitude;
  size_t first = shape.integer_digits.find_first_not_of('0');
  if (first != std::string_view::npos) {
    magnitude = static_cast<int64_t>(shape.integer_digits.size() - first);
  } else {
    first = shape.fraction_digits.find_first_not_of('0');
    if (first == std::string_view::npos) return false;
    magnitude = -static_cast<int64_t>(first);
  }
  int64_t exponent = 0;
  for (char c : shape.exponent_digits) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
  return magnitude + (shape.negative_exponent ? -exponent : exponent) > 0;
}

template <class Float>
CanonicalFloat canonical_value(const FloatShape& shape, std::string_view prefix) {
  std::string spelling = plain_spelling(shape);
  Float value{};
  auto [end, error] = std::from_chars(spelling.data(), spelling.data() + spelling.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small a literal reads as zero, as in 1e-400.
    if (is_too_large(shape)) return {FloatAtomVerdict::NotFinite, {}};
    value = shape.negative ? -Float{0} : Float{0};
  } else if (error != std::errc() || end != spelling.data() + spelling.size()) {
    return {};
  }
  if (!std::isfinite(value)) return {FloatAtomVerdict::NotFinite, {}};
  // The longest fixed spellings: 309 digits for the largest double, "0."
  // and 323 zeros before the digits of the smallest.
  char digits[400];
  std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  return {FloatAtomVerdict::Rewritten, std::string(prefix) + std::string(digits, written.ptr)};
}

bool may_start_number(char c) { return is_digit(c) || c == '.' || c == '+' || c == '-' || c == MINUS_SIGN[0]; }

}  // namespace

CanonicalFloat canonical_float_atom(std::string_view atom) {
  if (atom.empty() || !may_start_number(atom[0])) return {};
  if (atom.find('_') != std::string_view::npos || atom.find("0x") != std::string_view::npos ||
      atom.find("0X") != std::string_view::npos)
    return {};
  std::optional<FloatShape> shape = read_float_shape(atom);
  if (!shape) return {};
  if (shape->single_precision) return canonical_value<float>(*shape, "float32:");
  return canonical_value<double>(*shape, "float64:");
}

}  // namespace quelm::format
