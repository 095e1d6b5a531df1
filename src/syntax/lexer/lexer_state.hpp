#pragma once
// The working state of one `lex` call, shared by the lexer's parts: the
// output tokens, the text, the position and the mode stack. Internal to the
// lexer.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/utf8.hpp"
#include "syntax/lexer.hpp"
#include "syntax/unicode_ops.hpp"

namespace quelm::syntax::lexing {

enum class LexModeKind : uint8_t {
  STRING_MODE = 0,
  COMMAND_MODE = 1,
  INTERPOLATION_MODE = 2,
};

struct LexMode {
  LexModeKind kind;
  bool triple;  // opened with three delimiters
  // A prefixed literal (r"...", cmd`...`): a backslash escapes nothing but
  // the delimiter, and "$" does not interpolate.
  bool raw;
  bool suffix;     // a suffix may follow the closing delimiter (prefixed literals)
  uint32_t depth;  // INTERPOLATION_MODE: parentheses open inside it, 1 when pushed
};

// The mode stack. Nesting is shallow in real code, so the first entries live
// inline; deeper ones (a long line of "$("$("$(...) spill to the heap. The
// lexer never recurses on nesting: it only pushes and pops here.
class ModeStack {
 public:
  bool empty() const { return size_ == 0; }
  LexMode& top() { return size_ <= INLINE ? inline_[size_ - 1] : spill_.back(); }
  void push(LexMode mode) {
    if (size_ < INLINE)
      inline_[size_] = mode;
    else
      spill_.push_back(mode);
    ++size_;
  }
  void pop() {
    if (size_ > INLINE) spill_.pop_back();
    --size_;
  }

 private:
  static constexpr uint32_t INLINE = 16;
  std::array<LexMode, INLINE> inline_{};
  std::vector<LexMode> spill_;
  uint32_t size_ = 0;
};

struct Lexer {
  Lexer(std::string_view text, std::vector<LexToken>& out)
      : data(reinterpret_cast<const unsigned char*>(text.data())),
        size(static_cast<uint32_t>(text.size())),
        tokens(out) {}

  const unsigned char* data;
  uint32_t size;
  std::vector<LexToken>& tokens;
  uint32_t pos = 0;
  ModeStack modes;

  // The byte at `i`, or -1 past the end of the text.
  int byte(uint32_t i) const { return i < size ? data[i] : -1; }
  bool byte_is(uint32_t i, char c) const { return i < size && data[i] == static_cast<unsigned char>(c); }

  // The character at `i` (i < size); length 0 for a byte that starts no
  // valid UTF-8 sequence.
  utf8::Decoded decode(uint32_t i) const {
    if (data[i] < 0x80) return {data[i], 1};
    return utf8::decode(std::string_view(reinterpret_cast<const char*>(data), size), i);
  }

  // Emits the token from the position to `end` and moves the position there.
  void emit(uint32_t end, TokenKind kind) {
    tokens.push_back(LexToken{pos, end, kind});
    pos = end;
  }

  TokenKind last_kind() const { return tokens.back().kind; }
};

inline bool is_ascii_digit(int b) { return b >= '0' && b <= '9'; }
inline bool is_ascii_letter(int b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

// Whether the character at `i` starts an identifier (false past the end and
// for invalid bytes).
inline bool identifier_starts_at(const Lexer& lx, uint32_t i) {
  if (i >= lx.size) return false;
  utf8::Decoded c = lx.decode(i);
  return c.length != 0 && is_identifier_start(c.code_point);
}

// ASCII identifier characters other than "!", by byte; false from 0x80 on.
inline constexpr std::array<bool, 256> PLAIN_IDENTIFIER_BYTE = [] {
  std::array<bool, 256> table{};
  for (size_t b = 0; b < 128; ++b) table[b] = unicode_detail::ASCII_IDENTIFIER_CHAR[b] && b != '!';
  return table;
}();

#if defined(__SSE2__)
// How many of the 16 bytes at `p` lead with plain identifier bytes
// ([A-Za-z0-9_]); 16 when all are.
inline uint32_t plain_identifier_run16(const unsigned char* p) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed compares: bytes from 0x80 on are negative and in no range.
  auto in_range = [](__m128i x, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  __m128i letter = in_range(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
  __m128i plain =
      _mm_or_si128(_mm_or_si128(letter, in_range(bytes, '0', '9')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
  auto other = static_cast<uint32_t>(~_mm_movemask_epi8(plain)) & 0xFFFF;
  return other ? static_cast<uint32_t>(__builtin_ctz(other)) : 16;
}
#endif

// The first position at or after `i` that is not a plain identifier byte:
// sixteen bytes at a time where the text allows, so that the loop's end
// costs one mispredicted branch less per name.
inline uint32_t skip_plain_identifier_bytes(const Lexer& lx, uint32_t i) {
#if defined(__SSE2__)
  while (lx.size - i >= 16) {
    uint32_t run = plain_identifier_run16(lx.data + i);
    i += run;
    if (run < 16) return i;
  }
#endif
  while (i < lx.size && PLAIN_IDENTIFIER_BYTE[lx.data[i]]) ++i;
  return i;
}

// The end of the identifier whose first character starts at `start`: every
// following identifier character, except that a "!" directly before "=" ends
// it ("a!=b" is a, !=, b; "a!" is one identifier).
inline uint32_t identifier_end(const Lexer& lx, uint32_t start) {
  uint32_t i = lx.data[start] < 0x80 ? start + 1 : start + lx.decode(start).length;
  for (;;) {
    i = skip_plain_identifier_bytes(lx, i);
    if (i >= lx.size) return i;
    unsigned char b = lx.data[i];
    if (b == '!') {
      if (lx.byte_is(i + 1, '=')) return i;
      ++i;
      continue;
    }
    if (b < 0x80) return i;
    utf8::Decoded c = lx.decode(i);
    if (c.length == 0 || !is_identifier_char(c.code_point)) return i;
    i += c.length;
  }
}

// The parts of the lexer, one file each.
void lex_operator(Lexer& lx);                                    // operators.cpp
void emit_with_suffix(Lexer& lx, uint32_t end, TokenKind kind);  // operators.cpp
void lex_number(Lexer& lx);                                      // numbers.cpp
void lex_apostrophe(Lexer& lx);                                  // apostrophe.cpp
void lex_line_comment(Lexer& lx);                                // comments.cpp
void lex_block_comment(Lexer& lx);                               // comments.cpp
void open_literal(Lexer& lx, bool command, bool prefixed);       // literals.cpp
void lex_literal_body(Lexer& lx);                                // literals.cpp

}  // namespace quelm::syntax::lexing
