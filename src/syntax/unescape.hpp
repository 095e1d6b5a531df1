#pragma once
// The value of a string literal's content: backslash escapes decoded, line
// continuations removed. The tree keeps literals as written; readers that
// need the text (include paths, docstrings, the s-expression form) call
// these. Only the escape rules of unprefixed literals are known here; the
// caller decides whether a literal is prefixed or interpolated.
//
//   a\nb          -> "a", line feed, "b"
//   a\<LF>    b   -> pieces "a" and "b"; joined "ab"
//   \xc3\xa9      -> "é" (raw bytes that form one character)
//   \xff          -> InvalidUtf8;  \q -> InvalidEscape

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quelm::syntax {

enum class UnescapeError : uint8_t {
  InvalidEscape = 0,  // a backslash not followed by a valid escape
  InvalidUtf8 = 1,    // raw bytes of "\x" or octal escapes left a piece that is not UTF-8
};

// A read position over a literal's content.
struct EscapeStream {
  std::string_view text;
  size_t position = 0;

  bool at_end() const { return position >= text.size(); }
  // The byte at the position; at_end() must be false.
  char peek() const { return text[position]; }
};

// The content with every escape decoded and every line continuation removed.
Expected<std::string, UnescapeError> unescape_string(std::string_view content);

// The content split at line continuations: at least one piece, possibly empty.
Expected<std::vector<std::string>, UnescapeError> unescape_string_parts(std::string_view content);

// The first escape of the content that does not decode, as written from its
// backslash (\q, \x, \400, or a lone backslash at the end); none when every
// escape decodes. There is one exactly when unescape_string_parts fails with
// InvalidEscape.
std::optional<std::string_view> first_invalid_escape(std::string_view content);

// Decodes the escape that starts at the stream's position (just after a
// backslash) and appends its bytes; false for an invalid escape, after which
// `out` holds nothing useful.
bool decode_escape(EscapeStream& stream, std::string& out);

// The text of an escape that failed to decode: from its backslash to where
// the decoder stopped, and at least the whole character after the backslash
// (\é rather than half of it); only the backslash before a line break, so
// that a message holding it stays on one line.
std::string_view failed_escape_text(std::string_view content, size_t backslash, size_t stopped);

// One to `max_digits` hexadecimal digits from the position; stops before the
// first other character. Absent when not even one digit is there.
std::optional<uint32_t> read_hex_digits(EscapeStream& stream, unsigned max_digits);

}  // namespace quelm::syntax
