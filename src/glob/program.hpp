#pragma once
// A compiled path pattern: a small non-deterministic automaton that glob and
// gitignore patterns share. The matcher runs it over all states at once, so
// matching costs at most (path units x instructions) steps and never
// backtracks: "a*a*a*a*b" against a long run of "a"s stays fast.
//
// The automaton reads units: a Unicode scalar value, or a byte that is not
// part of valid UTF-8 mapped above the Unicode range, so "?" takes one whole
// character and an invalid byte equals only itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"

namespace quelm::glob {

using Unit = char32_t;
inline constexpr Unit INVALID_BYTE_UNIT = 0x110000;
inline constexpr Unit SLASH = U'/';

struct UnitRead {
  Unit unit;
  uint32_t length;
};

inline UnitRead read_unit(std::string_view text, size_t offset) {
  auto byte = static_cast<unsigned char>(text[offset]);
  if (byte < 0x80) return {byte, 1};
  utf8::Decoded decoded = utf8::decode(text, offset);
  if (decoded.length == 0) return {INVALID_BYTE_UNIT + byte, 1};
  return {decoded.code_point, decoded.length};
}

enum class Op : uint8_t {
  Literal,       // consumes the unit `value`
  AnyButSlash,   // "?": consumes any unit but '/'
  Class,         // "[...]": consumes a unit of class `value`; never '/'
  StarButSlash,  // "*": consumes any run of units without '/', then goes on
  StarAny,       // "**": consumes any run of units, then goes on
  Split,         // goes on at both `value` and `alternative`
  Jump,          // goes on at `value`
  Match,
};

struct Instruction {
  Op op;
  uint32_t value = 0;
  uint32_t alternative = 0;
};

struct ClassRange {
  Unit low;
  Unit high;
};

struct CharClass {
  uint32_t first_range;
  uint32_t range_count;
  bool negated;
};

// Common pattern shapes that are matched by comparing bytes, without running
// the automaton: "build", "*.jl", "test_*", "**".
enum class Shape : uint8_t { General, Literal, Suffix, Prefix, Everything };

struct Program {
  std::vector<Instruction> code;
  std::vector<CharClass> classes;
  std::vector<ClassRange> ranges;
  Shape shape = Shape::General;
  std::string literal;  // the fixed text of the Literal, Suffix and Prefix shapes
};

}  // namespace quelm::glob
