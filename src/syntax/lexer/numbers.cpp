// Number literals. A number is never extended by a following letter ("2x" is
// 2 and x); malformed ones ("0x", "0x1.8" without exponent) become error
// tokens over the bytes they consumed.

#include "syntax/lexer/lexer_state.hpp"

namespace quelm::syntax::lexing {
namespace {

bool is_hex_digit(int b) { return is_ascii_digit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F'); }

// The byte length of an exponent sign at `i`: "+", "-" or U+2212, which Julia
// reads as "-" there ("1e−1" is 0.1); 0 when there is none.
uint32_t exponent_sign_length(const Lexer& lx, uint32_t i) {
  if (lx.byte_is(i, '+') || lx.byte_is(i, '-')) return 1;
  return lx.byte_is(i, '\xE2') && lx.byte_is(i + 1, '\x88') && lx.byte_is(i + 2, '\x92') ? 3 : 0;
}

// The end of the run of bytes from `i` that satisfy `member` or are "_", and
// whether the run holds a byte that satisfies `member`.
template <typename Member>
uint32_t skip_digits(const Lexer& lx, uint32_t i, Member member, bool& any_digit) {
  for (; i < lx.size; ++i) {
    int b = lx.data[i];
    if (member(b))
      any_digit = true;
    else if (b != '_')
      break;
  }
  return i;
}

// "0b1010", "0o17": a run of digits and "_" (possibly empty: "0b" alone).
void lex_binary_or_octal(Lexer& lx, TokenKind kind, int highest_digit) {
  bool any = false;
  uint32_t end = skip_digits(
      lx, lx.pos + 2, [&](int b) { return b >= '0' && b <= highest_digit; }, any);
  lx.emit(end, kind);
}

// "0x1f", and hexadecimal floats "0x1.8p3", which need their "p" exponent.
void lex_hex(Lexer& lx) {
  bool digits = false;
  uint32_t i = skip_digits(lx, lx.pos + 2, is_hex_digit, digits);
  bool fraction = false, fraction_digits = false;
  if (lx.byte_is(i, '.') && !lx.byte_is(i + 1, '.')) {
    fraction = true;
    i = skip_digits(lx, i + 1, is_hex_digit, fraction_digits);
  }
  int b = lx.byte(i);
  if (b == 'p' || b == 'P') {
    ++i;
    i += exponent_sign_length(lx, i);
    bool exponent_digits = false;
    i = skip_digits(lx, i, is_ascii_digit, exponent_digits);
    bool valid = exponent_digits && (digits || fraction_digits);
    return lx.emit(i, valid ? TokenKind::FLOAT : TokenKind::ERROR_INVALID_NUMBER);
  }
  if (fraction) return lx.emit(i, TokenKind::ERROR_HEX_FLOAT_NO_P);
  lx.emit(i, digits ? TokenKind::HEX_INT : TokenKind::ERROR_INVALID_NUMBER);
}

// "12", "1_000", "1.5", ".5", "1.", "1e-3", "1.5f0". The token starts at the
// first digit or at the "." of ".5".
void lex_decimal(Lexer& lx) {
  bool any = false, is_float = false;
  uint32_t i = skip_digits(lx, lx.pos, is_ascii_digit, any);
  // "1..2" is a range: the number ends before the dots.
  if (lx.byte_is(i, '.') && !lx.byte_is(i + 1, '.')) {
    is_float = true;
    i = skip_digits(lx, i + 1, is_ascii_digit, any);
  }
  TokenKind kind = is_float ? TokenKind::FLOAT : TokenKind::INTEGER;
  int marker = lx.byte(i);
  uint32_t sign = exponent_sign_length(lx, i + 1);
  if ((marker == 'e' || marker == 'E' || marker == 'f') && (sign != 0 || is_ascii_digit(lx.byte(i + 1)))) {
    i += 1 + sign;
    // No "_" in a decimal exponent: "1e1_0" is 1e1 followed by _0.
    while (i < lx.size && is_ascii_digit(lx.data[i])) ++i;
    kind = marker == 'f' ? TokenKind::FLOAT32 : TokenKind::FLOAT;
  }
  lx.emit(i, kind);
}

}  // namespace

void lex_number(Lexer& lx) {
  if (lx.data[lx.pos] == '0') {
    // Only lower-case base letters: "0B1" is 0 followed by B1.
    switch (lx.byte(lx.pos + 1)) {
      case 'b': return lex_binary_or_octal(lx, TokenKind::BIN_INT, '1');
      case 'o': return lex_binary_or_octal(lx, TokenKind::OCT_INT, '7');
      case 'x': return lex_hex(lx);
      default: break;
    }
  }
  lex_decimal(lx);
}

}  // namespace quelm::syntax::lexing

namespace quelm::syntax {

std::string float_text_as_read(std::string_view token_text) {
  // Only an exponent sign can be U+2212 inside a number token.
  size_t minus = token_text.find("\u2212");
  if (minus == std::string_view::npos) return std::string(token_text);
  std::string text(token_text.substr(0, minus));
  text += '-';
  text += token_text.substr(minus + 3);
  return text;
}

}  // namespace quelm::syntax
