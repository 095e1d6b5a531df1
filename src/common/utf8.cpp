/*
 * Decodes, checks and writes UTF-8 one character at a time, with no state kept between calls. The
 * validator and the lossy copy both step through their input by the length that decode reports,
 * and a length of 0 is the one signal for a bad sequence. The validator stops there, while the
 * lossy copy writes U+FFFD and carries on.
 */
#include "common/utf8.hpp"

#include <cstring>

namespace quelm::utf8 {

Decoded decode(std::string_view text, size_t offset) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + offset;
  size_t left = text.size() - offset;
  unsigned char b0 = s[0];
  if (b0 < 0x80) return {b0, 1};
  // 0x80 to 0xBF can only continue a character, and 0xC0 or 0xC1 could only start an overlong form
  // of a value below 0x80.
  if (b0 < 0xC2) return {0, 0};
  if (b0 < 0xE0) {
    // The length test must come first: it keeps s[1] from being read past the end of the view.
    if (left < 2 || !is_continuation(s[1])) return {0, 0};
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (s[1] & 0x3F)), 2};
  }
  if (b0 < 0xF0) {
    if (left < 3 || !is_continuation(s[1]) || !is_continuation(s[2])) return {0, 0};
    if (b0 == 0xE0 && s[1] < 0xA0) return {0, 0};   // overlong
    if (b0 == 0xED && s[1] >= 0xA0) return {0, 0};  // surrogate
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)), 3};
  }
  if (b0 < 0xF5) {
    if (left < 4 || !is_continuation(s[1]) || !is_continuation(s[2]) || !is_continuation(s[3])) return {0, 0};
    if (b0 == 0xF0 && s[1] < 0x90) return {0, 0};   // overlong
    if (b0 == 0xF4 && s[1] >= 0x90) return {0, 0};  // above U+10FFFF
    return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F)),
            4};
  }
  return {0, 0};
}

std::optional<size_t> first_invalid(std::string_view text) {
  size_t i = 0, n = text.size();
  while (i < n) {
    // Eight ASCII bytes at a time: the common case for source code.
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      // The mask picks the top bit of each byte, so the test gives the same answer in either byte
      // order. One non-ASCII byte sends the whole group to the byte-wise path below.
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t len = decode(text, i).length;
    if (len == 0) return i;
    i += len;
  }
  return std::nullopt;
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    uint32_t len = decode(bytes, i).length;
    if (len == 0) {
      append(out, 0xFFFD);
      // Only one byte is skipped, so a cut-off E2 82 at the end becomes two U+FFFD, one for each
      // byte.
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace quelm::utf8
