#pragma once
// Why the safe mode refused to hand back a formatted text.

#include <cstdint>
#include <string>
#include <vector>

#include "syntax/parse.hpp"

namespace quelm::format {

enum class VerifyErrorKind : uint8_t {
  InputParseErrors,
  InputNotProjectable,
  OutputParseErrors,
  OutputNotProjectable,
  ProgramChanged,
  CommentsChanged,
};

struct VerifyError {
  VerifyErrorKind kind = VerifyErrorKind::InputParseErrors;
  // The parse errors of the input or of the output, for the two kinds that
  // carry them; empty otherwise.
  std::vector<syntax::ParseError> errors;
};

// "input does not parse cleanly: [12..15]: expected `end` (and 2 more)" and
// the like.
std::string verify_error_message(const VerifyError& error);

}  // namespace quelm::format
