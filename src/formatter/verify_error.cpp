/*
 * Turns a verification failure into one line of text: a fixed phrase for its kind, then the place
 * and message of the first parse error, if the failure carries one, and the number of those left
 * out.
 */
#include "formatter/verify_error.hpp"

#include <fmt/format.h>

namespace quelm::format {

namespace {

std::string_view verify_error_text(VerifyErrorKind kind) {
  switch (kind) {
    case VerifyErrorKind::InputParseErrors: return "input does not parse cleanly";
    case VerifyErrorKind::InputNotProjectable: return "input contains syntax the verifier cannot project";
    case VerifyErrorKind::OutputParseErrors: return "formatted output does not parse cleanly";
    case VerifyErrorKind::OutputNotProjectable: return "formatted output contains syntax the verifier cannot project";
    case VerifyErrorKind::ProgramChanged: return "formatted output changed the parsed program";
    case VerifyErrorKind::CommentsChanged: return "formatted output changed comments";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "";
}

}  // namespace

std::string verify_error_message(const VerifyError& error) {
  std::string message(verify_error_text(error.kind));
  if (error.errors.empty()) return message;
  const syntax::ParseError& first = error.errors.front();
  message += fmt::format(": [{}..{}]: {}", first.start, first.end, first.message);
  // The first error is already printed, so three errors end in "(and 2 more)" and a single one
  // adds nothing.
  if (error.errors.size() > 1) message += fmt::format(" (and {} more)", error.errors.size() - 1);
  return message;
}

}  // namespace quelm::format
