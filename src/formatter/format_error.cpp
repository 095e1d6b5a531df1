/*
 * Words a failure by testing which alternative the variant holds.
 */
#include "formatter/format_error.hpp"

#include <fmt/format.h>

namespace quelm::format {

std::string format_error_message(const FormatError& error) {
  if (const auto* unsupported = std::get_if<UnsupportedConstruct>(&error))
    return fmt::format("unsupported construct: {}", unsupported->construct);
  if (const auto* verify = std::get_if<VerifyError>(&error))
    return fmt::format("safe formatting verification failed: {}", verify_error_message(*verify));
  // OutputTooLarge falls through to here, as would an alternative added without its own test.
  return "the formatted text would be 4 GiB or larger";
}

}  // namespace quelm::format
