#pragma once
// The four TOML string forms: basic "..." with escapes, literal '...', and
// their multi-line forms """...""" and '''...''' (a line break right after the
// opening quotes is dropped; in basic ones a backslash at the end of a line
// drops the line break and the white space that follows).

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "toml/error.hpp"

namespace quelm::toml {

struct StringLiteral {
  // The decoded text: a view into the source, or into the scratch buffer
  // when decoding changed it (then `in_scratch` is set).
  std::string_view text;
  // Offset just after the closing quote.
  uint32_t end;
  bool in_scratch;
};

// Reads the string whose opening quote is at `start` (the source must be
// valid UTF-8). Multi-line forms are refused unless `multiline` is set.
Expected<StringLiteral, Error> read_string_literal(std::string_view source, uint32_t start, bool multiline,
                                                   std::string& scratch);

}  // namespace quelm::toml
