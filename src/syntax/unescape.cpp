#include "syntax/unescape.hpp"

#include <algorithm>

#include "common/utf8.hpp"

namespace quelm::syntax {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// "\u" and "\U": the character of a code point, in UTF-8. Julia takes a
// surrogate too ("\ud800" is a string that is not valid UTF-8), so only a
// value past the last code point is invalid.
bool decode_code_point(EscapeStream& stream, std::string& out, unsigned max_digits) {
  std::optional<uint32_t> value = read_hex_digits(stream, max_digits);
  if (!value || *value > 0x10FFFF) return false;
  utf8::append(out, static_cast<char32_t>(*value));
  return true;
}

// "\0" to "\377": one raw byte; the first digit is at the position.
bool decode_octal(EscapeStream& stream, std::string& out) {
  uint32_t value = 0;
  for (unsigned digits = 0; digits < 3 && !stream.at_end() && is_octal(stream.peek()); ++digits)
    value = value * 8 + static_cast<uint32_t>(stream.text[stream.position++] - '0');
  if (value > 0xFF) return false;
  out.push_back(static_cast<char>(value));
  return true;
}

// A line break at the position: LF, CR LF or a lone CR; its length, or 0.
size_t line_break_length(std::string_view text, size_t position) {
  if (position >= text.size()) return 0;
  if (text[position] == '\n') return 1;
  if (text[position] != '\r') return 0;
  return position + 1 < text.size() && text[position + 1] == '\n' ? 2 : 1;
}

// Decodes the content into `pieces`, starting a new piece at each line
// continuation; with `pieces` null, only looks at the escapes. Stops at the
// first invalid escape and gives its text.
std::optional<std::string_view> decode_content(std::string_view content, std::vector<std::string>* pieces) {
  std::string scratch;  // the bytes of one escape when nothing is kept: a few bytes, no allocation
  EscapeStream stream{content, 0};
  while (!stream.at_end()) {
    // Plain text up to the next backslash goes over as it is.
    size_t backslash = std::min(content.find('\\', stream.position), content.size());
    if (pieces) pieces->back().append(content.substr(stream.position, backslash - stream.position));
    stream.position = backslash;
    if (stream.at_end()) break;

    ++stream.position;  // the backslash
    if (size_t line_break = line_break_length(content, stream.position)) {
      // A line continuation: the break and the indentation after it vanish.
      stream.position += line_break;
      while (!stream.at_end() && (stream.peek() == ' ' || stream.peek() == '\t')) ++stream.position;
      if (pieces) pieces->emplace_back();
      continue;
    }
    std::string& out = pieces ? pieces->back() : scratch;
    if (!decode_escape(stream, out)) return failed_escape_text(content, backslash, stream.position);
    scratch.clear();
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint32_t> read_hex_digits(EscapeStream& stream, unsigned max_digits) {
  uint32_t value = 0;
  unsigned digits = 0;
  while (digits < max_digits && !stream.at_end()) {
    int digit = hex_value(stream.peek());
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
    ++stream.position;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

bool decode_escape(EscapeStream& stream, std::string& out) {
  if (stream.at_end()) return false;
  char c = stream.peek();
  if (is_octal(c)) return decode_octal(stream, out);
  ++stream.position;
  switch (c) {
    case '"': out.push_back('"'); return true;
    case '$': out.push_back('$'); return true;
    case '\'': out.push_back('\''); return true;
    case '\\': out.push_back('\\'); return true;
    case '`': out.push_back('`'); return true;
    case 'a': out.push_back('\a'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'e': out.push_back('\x1B'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'v': out.push_back('\v'); return true;
    case 'x': {
      std::optional<uint32_t> value = read_hex_digits(stream, 2);
      if (!value) return false;
      out.push_back(static_cast<char>(*value));
      return true;
    }
    case 'u': return decode_code_point(stream, out, 4);
    case 'U': return decode_code_point(stream, out, 8);
    default: return false;
  }
}

std::string_view failed_escape_text(std::string_view content, size_t backslash, size_t stopped) {
  size_t end = backslash + 1;
  if (line_break_length(content, end) != 0) return content.substr(backslash, 1);
  if (end < content.size()) end += utf8::char_length_or_one(content, end);
  return content.substr(backslash, std::max(end, stopped) - backslash);
}

Expected<std::vector<std::string>, UnescapeError> unescape_string_parts(std::string_view content) {
  std::vector<std::string> pieces(1);
  if (decode_content(content, &pieces)) return std::unexpected(UnescapeError::InvalidEscape);
  for (const std::string& piece : pieces)
    if (utf8::first_invalid(piece)) return std::unexpected(UnescapeError::InvalidUtf8);
  return pieces;
}

std::optional<std::string_view> first_invalid_escape(std::string_view content) {
  // Most contents hold no escape at all.
  if (content.find('\\') == std::string_view::npos) return std::nullopt;
  return decode_content(content, nullptr);
}

Expected<std::string, UnescapeError> unescape_string(std::string_view content) {
  auto pieces = unescape_string_parts(content);
  if (!pieces) return std::unexpected(pieces.error());
  if (pieces->size() == 1) return std::move(pieces->front());
  std::string joined;
  for (const std::string& piece : *pieces) joined += piece;
  return joined;
}

}  // namespace quelm::syntax
