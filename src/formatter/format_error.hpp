#pragma once
// The formatter's failures.

#include <string>
#include <variant>

#include "formatter/verify_error.hpp"

namespace quelm::format {

// A construct the formatter cannot lay out. No rule produces it today; the
// safe mode passes it through and every caller shows it.
struct UnsupportedConstruct {
  std::string construct;
};

// A formatted text that would reach 4 GiB, which no 32-bit offset can
// address (an indentation width of billions makes one quickly).
struct OutputTooLarge {};

using FormatError = std::variant<UnsupportedConstruct, VerifyError, OutputTooLarge>;

// "unsupported construct: {}", "safe formatting verification failed: {}"
// with the verifier's text, or the too-large message.
std::string format_error_message(const FormatError& error);

}  // namespace quelm::format
