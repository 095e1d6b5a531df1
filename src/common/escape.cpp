/*
 * Escapes text by two separate routes. The debug and display forms share one loop that decodes
 * UTF-8 a character at a time and takes its differences from a set of rules, while string literals
 * go byte by byte and do not decode. Both routes get their letter escapes from the same switch.
 */
#include "common/escape.hpp"

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"

namespace quelm {
namespace {

// `\u{hex}`, lower case, no leading zeros.
void append_braced_hex(std::string& out, uint32_t value) {
  constexpr char DIGITS[] = "0123456789abcdef";
  // Eight digits hold any 32-bit value. They are gathered lowest first and written backwards, so
  // 0x1b is stored as b, 1 and comes out as 1b.
  char buffer[8];
  size_t length = 0;
  do {
    buffer[length++] = DIGITS[value & 0xF];
    value >>= 4;
  } while (value != 0);
  out.append("\\u{");
  while (length > 0) out.push_back(buffer[--length]);
  out.push_back('}');
}

// The letter escape of a character both debug forms and string literals
// share, or nothing.
const char* letter_escape(char32_t c) {
  switch (c) {
    case U'\\': return "\\\\";
    case U'"': return "\\\"";
    case U'\t': return "\\t";
    case U'\r': return "\\r";
    case U'\n': return "\\n";
    default: return nullptr;
  }
}

// What an escaping escapes besides tab, CR, LF, NUL and the characters that
// are not printable.
struct EscapeRules {
  InvalidByte invalid;
  bool quotes_and_backslashes;
  bool grapheme_extenders;
};

bool shown_as_is(char32_t c, EscapeRules rules) {
  return unicode::is_printable(c) && !(rules.grapheme_extenders && unicode::extends_grapheme(c));
}

void append_escaped(std::string& out, std::string_view text, EscapeRules rules) {
  for (size_t i = 0; i < text.size();) {
    utf8::Decoded decoded = utf8::decode(text, i);
    // Length zero marks a byte that does not decode. Just that one byte is consumed, so the loop
    // moves on and decoding resumes at the next.
    if (decoded.length == 0) {
      if (rules.invalid == InvalidByte::Escaped)
        append_braced_hex(out, static_cast<unsigned char>(text[i]));
      else
        utf8::append(out, 0xFFFD);
      ++i;
      continue;
    }
    char32_t c = decoded.code_point;
    // Without this, the letter switch would escape quotes and backslashes in the display form too;
    // tab, CR and LF still go through it.
    bool plain_quote = !rules.quotes_and_backslashes && (c == U'"' || c == U'\\');
    if (const char* escape = plain_quote ? nullptr : letter_escape(c))
      out.append(escape);
    else if (c == U'\0')
      out.append("\\0");
    else if (plain_quote || shown_as_is(c, rules))
      out.append(text.substr(i, decoded.length));
    else
      append_braced_hex(out, static_cast<uint32_t>(c));
    i += decoded.length;
  }
}

}  // namespace

void append_debug_escaped(std::string& out, std::string_view text, InvalidByte invalid) {
  append_escaped(out, text, {invalid, true, true});
}

std::string display_escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text, {InvalidByte::Replaced, false, false});
  return out;
}

std::string debug_quoted(std::string_view text, InvalidByte invalid) {
  std::string out = "\"";
  append_debug_escaped(out, text, invalid);
  out.push_back('"');
  return out;
}

void append_quoted_string(std::string& out, std::string_view text, StringSyntax syntax) {
  bool json = syntax == StringSyntax::Json;
  const char* digits = json ? "0123456789abcdef" : "0123456789ABCDEF";
  out.push_back('"');
  for (char c : text) {
    // Unsigned, because a plain char may be negative from 0x80 up: it would then count as below
    // 0x20 and index the digits out of range.
    auto byte = static_cast<unsigned char>(c);
    if (const char* escape = letter_escape(byte)) {
      out.append(escape);
    } else if (json && c == '\b') {
      out.append("\\b");
    } else if (json && c == '\f') {
      out.append("\\f");
    } else if (byte < 0x20 || byte == 0x7F) {
      out.append("\\u00");
      out.push_back(digits[byte >> 4]);
      out.push_back(digits[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace quelm
