/*
 * Formats syntax errors as kind, offset range and message; the list form calls the single form for
 * each error in the order given, so an empty list gives an empty string.
 */
#include "parse_error_text.hpp"

#include <fmt/format.h>

#include "syntax/parse_errors.hpp"

namespace quelm::testing {

std::string error_text(const syntax::ParseError& error) {
  std::string_view name = syntax::error_kind_name(static_cast<syntax::ParseErrorKind>(error.kind));
  std::string kind = name.empty() ? std::to_string(error.kind) : std::string(name);
  return fmt::format("{}@{}..{} {}", kind, error.start, error.end, error.message);
}

std::string error_lines(const std::vector<syntax::ParseError>& errors) {
  std::string out;
  for (const syntax::ParseError& error : errors) {
    out += error_text(error);
    out += '\n';
  }
  return out;
}

}  // namespace quelm::testing
