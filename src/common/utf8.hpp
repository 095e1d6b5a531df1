#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelm::utf8 {

// One decoded character; `length` is 0 when the bytes at the position are not
// a valid sequence (then `code_point` is meaningless).
struct Decoded {
  char32_t code_point;
  uint32_t length;
};

// Decodes the character that starts at `offset` of `text` (offset < size).
Decoded decode(std::string_view text, size_t offset);

// Byte length of the valid character at `offset`, or 1 for an invalid byte, so
// that a scan over arbitrary bytes always advances.
inline uint32_t char_length_or_one(std::string_view text, size_t offset) {
  uint32_t n = decode(text, offset).length;
  return n == 0 ? 1 : n;
}

// The offset of the first byte that is not part of a valid sequence, if any.
std::optional<size_t> first_invalid(std::string_view text);

inline bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Whether `offset` falls on a character boundary of valid UTF-8 text.
inline bool is_char_boundary(std::string_view text, size_t offset) {
  return offset == 0 || offset >= text.size() || !is_continuation(static_cast<unsigned char>(text[offset]));
}

void append(std::string& out, char32_t code_point);

// Replaces each invalid sequence by U+FFFD: for showing arguments that are not
// valid Unicode.
std::string lossy(std::string_view bytes);

}  // namespace quelm::utf8
