/*
 * Finds where bracketed text and interpolations end, and tests footnote labels, stepping over
 * whole UTF-8 characters. The interpolation scan hands the bracket matcher to
 * interpolation_end_with as a callback, so backslashes and nesting inside "$(...)" follow the
 * matcher's rules. An empty result means that no end was found.
 */
#include "markup/grammar/scanners.hpp"

#include <utf8proc.h>

#include "common/utf8.hpp"
#include "markup/grammar/inlines.hpp"

namespace quelm::syntax::markup {

namespace {

bool is_letter_or_number(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return true;
    default: return false;
  }
}

}  // namespace

std::optional<uint32_t> find_matching_bracket(std::string_view text, uint32_t start, uint32_t limit, char open,
                                              char close) {
  uint32_t depth = 0;
  uint32_t i = start;
  while (i < limit) {
    char byte = text[i];
    if (byte == '\\') {
      // The pair may reach past the limit: the scan stops there all the same.
      i += 1 + (i + 1 < text.size() ? utf8::char_length_or_one(text, i + 1) : 1);
      continue;
    }
    if (byte == open) {
      ++depth;
    } else if (byte == close) {
      // `start` lies after the opening bracket, so a closer at depth 0 is its partner: in "a(b)c)"
      // from 0, the one at 3 only lowers the depth and 5 is returned.
      if (depth == 0) return i;
      --depth;
    }
    i += utf8::char_length_or_one(text, i);
  }
  return std::nullopt;
}

std::optional<uint32_t> interpolation_end(std::string_view text, uint32_t dollar, uint32_t limit) {
  return interpolation_end_with(text, dollar, limit, [&](uint32_t open, uint32_t end) {
    return find_matching_bracket(text, open + 1, end, '(', ')');
  });
}

bool is_footnote_label(std::string_view label) {
  for (size_t i = 0; i < label.size();) {
    auto byte = static_cast<unsigned char>(label[i]);
    if (byte < 0x80) {
      if (!is_ascii_alphanumeric(byte) && byte != '_') return false;
      ++i;
      continue;
    }
    utf8::Decoded decoded = utf8::decode(label, i);
    // A length of 0 must reject the label: adding it to `i` would repeat this step forever.
    if (decoded.length == 0 || !is_letter_or_number(decoded.code_point)) return false;
    i += decoded.length;
  }
  return true;
}

}  // namespace quelm::syntax::markup
