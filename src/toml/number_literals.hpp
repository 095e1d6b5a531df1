#pragma once
// TOML integers (decimal with an optional sign, 0x, 0o and 0b, underscores
// between digits) and floats (fraction and/or exponent, inf and nan).
// Integers are read up to the 128-bit ranges; floats must fit a double.

#include <string>
#include <string_view>

#include "common/result.hpp"
#include "toml/integer.hpp"

namespace quelm::toml {

struct NumberLiteral {
  bool is_float = false;
  Integer integer;
  double floating = 0;
};

// Reads a whole token such as "-1_000", "0xFF" or "6.02e23". The error is a
// message; the caller knows where the token stands.
Result<NumberLiteral> read_number_literal(std::string_view token);

}  // namespace quelm::toml
