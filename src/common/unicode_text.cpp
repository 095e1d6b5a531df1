/*
 * Classifies code points and trims white space from UTF-8 text. Several class tests settle ASCII
 * or low code points by direct comparison, then turn to fixed ranges or utf8proc's tables. The
 * offset-based functions decode one character forwards or find its start backwards, and the
 * trimming functions step with them until a character is not white space, returning views into the
 * caller's bytes.
 */
#include "common/unicode_text.hpp"

#include <utf8proc.h>

#include "common/utf8.hpp"

namespace quelm::unicode {

size_t full_lowercase(char32_t code_point, char32_t out[3]) {
  if (code_point >= U'A' && code_point <= U'Z') {
    out[0] = code_point + 32;
    return 1;
  }
  // From U+0080 up to here no character has a lowercase form other than itself, so the table
  // lookup is skipped.
  if (code_point < 0xC0) {
    out[0] = code_point;
    return 1;
  }
  // The one unconditional lowercase mapping to more than one character.
  if (code_point == 0x130) {
    out[0] = U'i';
    out[1] = 0x307;
    return 2;
  }
  out[0] = static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(code_point)));
  return 1;
}

namespace {

// The start of the character that ends at `end` (end > 0): back over at most
// three continuation bytes.
size_t char_start_before(std::string_view text, size_t end) {
  // With `end` at 2 after a two-byte character, byte 1 is a continuation, so the start becomes 0.
  // The limit of four bytes stops the walk on a long run of stray continuation bytes.
  size_t start = end - 1;
  while (start > 0 && end - start < 4 && utf8::is_continuation(static_cast<unsigned char>(text[start]))) --start;
  return start;
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_printable(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c != 0x7F;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_ZS: return false;
    default: return true;
  }
}

namespace {

// The symbols among Other_Alphabetic: the circled Latin letters, and the
// squared, negative circled and negative squared capitals.
bool is_alphabetic_symbol(char32_t c) {
  return (c >= 0x24B6 && c <= 0x24E9) || (c >= 0x1F130 && c <= 0x1F149) || (c >= 0x1F150 && c <= 0x1F169) ||
         (c >= 0x1F170 && c <= 0x1F189);
}

}  // namespace

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_NL: return true;
    // Category So is mostly not letters, so only the listed ranges pass.
    case UTF8PROC_CATEGORY_SO: return is_alphabetic_symbol(c);
    default: return false;
  }
}

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NO: return true;
    // Letter numbers (Nl) are accepted there, so this switch does not name them.
    default: return is_alphabetic(c);
  }
}

bool is_uppercase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  // These have category Nl or So, so the Lu test below would miss them.
  if ((c >= 0x2160 && c <= 0x216F) || (c >= 0x24B6 && c <= 0x24CF) || (c >= 0x1F130 && c <= 0x1F149) ||
      (c >= 0x1F150 && c <= 0x1F169) || (c >= 0x1F170 && c <= 0x1F189)) {
    return true;
  }
  return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_LU;
}

bool extends_grapheme(char32_t c) {
  if (c < 0x300) return false;
  // The emoji modifiers are in the grapheme-cluster class Extend but do not
  // have the property.
  if (c >= 0x1F3FB && c <= 0x1F3FF) return false;
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass == UTF8PROC_BOUNDCLASS_EXTEND;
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
  // The decoded length must reach exactly to `offset`. For a blank followed by a stray 0x80, the
  // start found is the blank, two bytes back, but it decodes to length 1, so the answer is false.
  return decoded.length == offset - start && is_white_space(decoded.code_point);
}

std::string_view trim_white_space_start(std::string_view text) {
  size_t start = 0;
  while (white_space_at(text, start)) start += utf8::decode(text, start).length;
  return text.substr(start);
}

std::string_view trim_white_space_end(std::string_view text) {
  // For "a" followed by U+3000, `end` goes from 4 to 1 and stops at the letter. At 0
  // `white_space_before` returns false, so `char_start_before` is never called with 0.
  size_t end = text.size();
  while (white_space_before(text, end)) end = char_start_before(text, end);
  return text.substr(0, end);
}

}  // namespace quelm::unicode
