#pragma once
// The one error of a TOML read: a syntax error of the reader itself, or a
// failure of a configuration reader working on the parsed document.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toml/span.hpp"

namespace quelm::toml {

struct Error {
  // One line, no full stop.
  std::string message;
  // The bytes at fault, when known.
  std::optional<Span> span;
  // Keys from the top level down to the failing entry, outermost first.
  std::vector<std::string> key_path;
};

// Renders an error for people. With a span:
//
//   TOML error at line 3, column 14
//     |
//   3 | line-width = "100"
//     |              ^^^^^
//   invalid type: string "100", expected u32
//
// Columns count characters; the caret line follows tabs and wide characters
// so that the carets sit under the text. Without a span the message is
// followed by the key path, as in "in `lint.severity.call-arity`". The result
// has no final line break.
std::string render_error(std::string_view source, const Error& error);

// A key path written the way a TOML file would write it: bare keys as they
// are, other keys quoted, joined by dots.
std::string format_key_path(const std::vector<std::string>& keys);

}  // namespace quelm::toml
