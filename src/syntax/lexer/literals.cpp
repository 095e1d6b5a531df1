// String and command literals: the opening delimiter, one step of the body
// (content, an interpolation "$x" or "$(", or the closing delimiter), and
// the suffix after a prefixed literal (r"..."im).

#include <array>

#include "syntax/lexer/lexer_state.hpp"

namespace quelm::syntax::lexing {
namespace {

unsigned char delimiter(const LexMode& mode) { return mode.kind == LexModeKind::COMMAND_MODE ? '`' : '"'; }

bool closes_at(const Lexer& lx, uint32_t i, const LexMode& mode, unsigned char d) {
  if (lx.data[i] != d) return false;
  return !mode.triple || (lx.byte_is(i + 1, static_cast<char>(d)) && lx.byte_is(i + 2, static_cast<char>(d)));
}

// Whether the "$" at `i` interpolates: "$(" or "$" before an identifier
// start. A lone "$" or "$1" is content.
bool interpolates_at(const Lexer& lx, uint32_t i) { return lx.byte_is(i + 1, '(') || identifier_starts_at(lx, i + 1); }

// The bytes content scanning must stop at: delimiters, backslashes and "$".
constexpr std::array<bool, 256> CONTENT_STOP = [] {
  std::array<bool, 256> stop{};
  stop['"'] = stop['`'] = stop['\\'] = stop['$'] = true;
  return stop;
}();

// The end of the content from the position: before the closing delimiter,
// before an interpolating "$" (not in raw literals), or at the end of the
// text. Escapes are taken whole, so an escaped delimiter or "$" is content.
uint32_t content_end(const Lexer& lx, const LexMode& mode, unsigned char d) {
  uint32_t i = lx.pos;
  while (i < lx.size) {
    while (i < lx.size && !CONTENT_STOP[lx.data[i]]) ++i;
    if (i >= lx.size) break;
    unsigned char b = lx.data[i];
    if (b == d) {
      if (closes_at(lx, i, mode, d)) break;
      ++i;  // one or two delimiters inside a triple literal
    } else if (b == '\\') {
      if (!mode.raw) {
        // The escaped byte is content too; a backslash, carriage return and
        // line feed are content all the same.
        i = i + 2 <= lx.size ? i + 2 : lx.size;
        continue;
      }
      // Raw: an odd run of backslashes escapes the delimiter after it, an
      // even run leaves it a delimiter.
      uint32_t run_end = i;
      while (run_end < lx.size && lx.data[run_end] == '\\') ++run_end;
      bool odd = ((run_end - i) & 1) != 0;
      i = (odd && run_end < lx.size && lx.data[run_end] == d) ? run_end + 1 : run_end;
    } else if (b == '$' && !mode.raw && interpolates_at(lx, i)) {
      break;
    } else {
      ++i;
    }
  }
  return i;
}

void close_literal(Lexer& lx, const LexMode& mode) {
  TokenKind kind = mode.kind == LexModeKind::COMMAND_MODE ? TokenKind::CMD_DELIM_CLOSE : TokenKind::STRING_DELIM_CLOSE;
  bool suffix = mode.suffix;
  lx.emit(lx.pos + (mode.triple ? 3 : 1), kind);
  lx.modes.pop();
  // A suffix starts with an ASCII letter ("im", "_x" is none) and runs over
  // ASCII letters and digits.
  if (!suffix || !is_ascii_letter(lx.byte(lx.pos))) return;
  uint32_t end = lx.pos + 1;
  while (end < lx.size && (is_ascii_letter(lx.data[end]) || is_ascii_digit(lx.data[end]))) ++end;
  lx.emit(end, TokenKind::STRING_SUFFIX);
}

// "$x" (the identifier with no keyword or prefix test: "$end" is IDENT) or
// "$(" (an interpolation: code until the balancing ")").
void lex_interpolation(Lexer& lx) {
  lx.emit(lx.pos + 1, TokenKind::DOLLAR);
  if (lx.byte_is(lx.pos, '(')) {
    lx.emit(lx.pos + 1, TokenKind::LPAREN);
    lx.modes.push({LexModeKind::INTERPOLATION_MODE, false, false, false, 1});
    return;
  }
  lx.emit(identifier_end(lx, lx.pos), TokenKind::IDENT);
}

}  // namespace

void open_literal(Lexer& lx, bool command, bool prefixed) {
  char d = command ? '`' : '"';
  bool triple = lx.byte_is(lx.pos + 1, d) && lx.byte_is(lx.pos + 2, d);
  lx.emit(lx.pos + (triple ? 3 : 1), command ? TokenKind::CMD_DELIM_OPEN : TokenKind::STRING_DELIM_OPEN);
  lx.modes.push({command ? LexModeKind::COMMAND_MODE : LexModeKind::STRING_MODE, triple, prefixed, prefixed, 0});
}

void lex_literal_body(Lexer& lx) {
  const LexMode mode = lx.modes.top();
  unsigned char d = delimiter(mode);
  if (closes_at(lx, lx.pos, mode, d)) return close_literal(lx, mode);
  uint32_t end = content_end(lx, mode, d);
  if (end > lx.pos) lx.emit(end, TokenKind::STRING_CONTENT);
  if (lx.pos >= lx.size) {
    // Unterminated: the literal ends with the text, without a closing token.
    lx.modes.pop();
    return;
  }
  if (lx.data[lx.pos] == d)
    close_literal(lx, mode);
  else
    lex_interpolation(lx);
}

}  // namespace quelm::syntax::lexing
