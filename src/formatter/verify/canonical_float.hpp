#pragma once
// Decimal floating-point atoms compared by value: the formatter respells
// them (1E5 as 1.0e5, .5 as 0.5, 1f0 as 1.0f0), the program stays the same.

#include <cstdint>
#include <string>
#include <string_view>

namespace quelm::format {

enum class FloatAtomVerdict : uint8_t {
  // Not a decimal float (an integer, a name, `1_000.0`, `0x1p3`): compared as written.
  Unchanged,
  // `text` holds the value: "float64:100000" for 1e5, "float32:1" for 1f0.
  Rewritten,
  // The literal overflows, as 1e999 does: no value to compare.
  NotFinite,
};

struct CanonicalFloat {
  FloatAtomVerdict verdict = FloatAtomVerdict::Unchanged;
  std::string text;
};

// An optional sign ("+", "-" or U+2212), digits with at most one ".", at
// least one digit, then the end (a float only with the ".") or an exponent
// marker (e, E, or f and F for 32 bits), an optional sign and digits. The
// value is written as the shortest decimal that reads back to it, without an
// exponent.
CanonicalFloat canonical_float_atom(std::string_view atom);

}  // namespace quelm::format
