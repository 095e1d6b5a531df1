/*
 * Recognises and trims Unicode white space at either end of UTF-8 text. Trimming only narrows the
 * view, so results share the caller's buffer.
 */
#include "julia_version/white_space.hpp"

#include "common/utf8.hpp"

namespace quelm::julia_version {
namespace {

// The start of the character that ends at `end` (end > 0): back over at most
// three continuation bytes.
size_t char_start_before(std::string_view text, size_t end) {
  size_t start = end - 1;
  while (start > 0 && end - start < 4 && utf8::is_continuation(static_cast<unsigned char>(text[start]))) --start;
  return start;
}

}  // namespace

bool is_white_space(char32_t c) {
  // Zero-width U+200B and U+FEFF are not in the set and stop a trim.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool white_space_at(std::string_view text, size_t offset) {
  if (offset >= text.size()) return false;
  utf8::Decoded decoded = utf8::decode(text, offset);
  return decoded.length != 0 && is_white_space(decoded.code_point);
}

bool white_space_before(std::string_view text, size_t offset) {
  if (offset == 0) return false;
  size_t start = char_start_before(text, offset);
  utf8::Decoded decoded = utf8::decode(text, start);
  // The length must span exactly the bytes stepped over. For a space followed by a stray
  // continuation byte, the walk back reaches the space, but its length 1 is not 2, so the answer
  // is no.
  return decoded.length == offset - start && is_white_space(decoded.code_point);
}

std::string_view trim_white_space_start(std::string_view text) {
  size_t start = 0;
  while (white_space_at(text, start)) start += utf8::decode(text, start).length;
  return text.substr(start);
}

std::string_view trim_white_space_end(std::string_view text) {
  size_t end = text.size();
  while (white_space_before(text, end)) end = char_start_before(text, end);
  return text.substr(0, end);
}

}  // namespace quelm::julia_version
