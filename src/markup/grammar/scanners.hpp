#pragma once
// The rule of an interpolation's extent, over a bracket matcher of the
// caller's choice: the plain scan, or the inline parser's tables.
//   "$x", "$x.y", "$f(a)(b)" (ends after "(a)"), "$(a + b)"

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/utf8.hpp"

namespace quelm::syntax::markup {

inline bool is_ascii_alphanumeric(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

// `match_paren(open, limit)` gives the ")" that closes the "(" at `open`.
template <class MatchParen>
std::optional<uint32_t> interpolation_end_with(std::string_view text, uint32_t dollar, uint32_t limit,
                                               MatchParen&& match_paren) {
  uint32_t q = dollar + 1;
  if (q >= limit) return std::nullopt;
  auto at = [&](uint32_t i) { return static_cast<unsigned char>(text[i]); };
  auto after_paren = [&](uint32_t open) -> std::optional<uint32_t> {
    std::optional<uint32_t> close = match_paren(open, limit);
    if (!close) return std::nullopt;
    return *close + 1;
  };
  switch (at(q)) {
    case ' ':
    case '\t':
    case '\n':
    case '\f':
    case '\r': return std::nullopt;
    case '(': return after_paren(q);
    default: break;
  }
  uint32_t i = q;
  while (i < limit) {
    unsigned char byte = at(i);
    if (byte >= 0x80) {
      i += utf8::char_length_or_one(text, i);
    } else if (is_ascii_alphanumeric(byte) || byte == '_' || byte == '!' || byte == '?') {
      ++i;
    } else if (byte == '.' && i + 1 < limit &&
               (is_ascii_alphanumeric(at(i + 1)) || at(i + 1) == '_' || at(i + 1) >= 0x80)) {
      // "$a.b" goes on; "$a." and "$a.(" end before the ".".
      ++i;
    } else {
      break;
    }
  }
  if (i == q) return std::nullopt;
  if (i >= limit) return limit;
  if (at(i) == '(') return after_paren(i);
  return i;
}

}  // namespace quelm::syntax::markup
