// The lexer's main loop: dispatch on the byte at the position, with the
// common tokens (whitespace, newlines, identifiers, parentheses) lexed here
// and the rest in the files of lexer/.
//
// The loop is iterative over one mode stack: literal bodies, interpolations
// and nested comments never recurse, so no input can overflow the stack.

#include "syntax/lexer.hpp"

#include <limits>

#include "common/invariant.hpp"
#include "common/large_vector.hpp"
#include "syntax/lexer/lexer_state.hpp"

namespace quelm::syntax {
namespace lexing {
namespace {

void lex_whitespace(Lexer& lx, uint32_t first_length = 1) {
  uint32_t i = lx.pos + first_length;
  while (i < lx.size && (lx.data[i] == ' ' || lx.data[i] == '\t')) ++i;
  lx.emit(i, TokenKind::WHITESPACE);
}

// A byte-order mark that starts the text is whitespace, together with the
// spaces after it: editors on some systems write one, and Julia skips it.
void lex_byte_order_mark(Lexer& lx) {
  constexpr std::string_view MARK = "\xEF\xBB\xBF";
  if (lx.size >= MARK.size() && std::string_view(reinterpret_cast<const char*>(lx.data), MARK.size()) == MARK)
    lex_whitespace(lx, static_cast<uint32_t>(MARK.size()));
}

// An identifier, a keyword, or the prefix of a prefixed literal (r"...").
void lex_identifier(Lexer& lx) {
  uint32_t end = identifier_end(lx, lx.pos);
  auto text = std::string_view(reinterpret_cast<const char*>(lx.data) + lx.pos, end - lx.pos);
  std::optional<TokenKind> keyword = keyword_kind(text);
  int next = lx.byte(end);
  if ((next == '"' || next == '`') && !keyword) {
    lx.emit(end, TokenKind::STRING_PREFIX);
    open_literal(lx, next == '`', true);
    return;
  }
  lx.emit(end, keyword.value_or(TokenKind::IDENT));
}

// Inside an interpolation "$(...)" the parentheses count, and the ")" that
// balances the opening one ends it.
void lex_paren(Lexer& lx, bool open) {
  lx.emit(lx.pos + 1, open ? TokenKind::LPAREN : TokenKind::RPAREN);
  if (lx.modes.empty()) return;
  LexMode& top = lx.modes.top();
  if (top.kind != LexModeKind::INTERPOLATION_MODE) return;
  if (open) {
    ++top.depth;
  } else if (--top.depth == 0) {
    lx.modes.pop();
  }
}

void lex_non_ascii(Lexer& lx) {
  if (identifier_starts_at(lx, lx.pos))
    lex_identifier(lx);
  else
    lex_operator(lx);
}

// One token of code: outside every literal, or inside an interpolation.
void lex_code(Lexer& lx) {
  unsigned char b = lx.data[lx.pos];
  switch (b) {
    case ' ':
    case '\t': return lex_whitespace(lx);
    case '\n': return lx.emit(lx.pos + 1, TokenKind::NEWLINE);
    case '\r': return lx.emit(lx.pos + (lx.byte_is(lx.pos + 1, '\n') ? 2 : 1), TokenKind::NEWLINE);
    case '"': return open_literal(lx, false, false);
    case '`': return open_literal(lx, true, false);
    case '#': return lx.byte_is(lx.pos + 1, '=') ? lex_block_comment(lx) : lex_line_comment(lx);
    case '\'': return lex_apostrophe(lx);
    case '(': return lex_paren(lx, true);
    case ')': return lex_paren(lx, false);
    case '.': return is_ascii_digit(lx.byte(lx.pos + 1)) ? lex_number(lx) : lex_operator(lx);
    default: break;
  }
  if (is_ascii_digit(b)) return lex_number(lx);
  if (b < 0x80) {
    if (unicode_detail::ASCII_IDENTIFIER_START[b]) return lex_identifier(lx);
    return lex_operator(lx);
  }
  lex_non_ascii(lx);
}

}  // namespace
}  // namespace lexing

std::vector<LexToken> lex(std::string_view text) {
  // Offsets are 32-bit; every input boundary refuses longer texts.
  require(text.size() <= std::numeric_limits<uint32_t>::max(), "lexer given a text of 4 GiB or more");
  std::vector<LexToken> tokens;
  // Real code averages above three bytes per token, but dense code
  // (`x1 = f(a, b[i]) * c; ...`) nears one, and growing copies the tokens
  // into fresh pages: room for one per byte stays address space until used.
  reserve_estimate_on_large_pages(tokens, text.size() + 16);
  lexing::Lexer lx(text, tokens);
  lexing::lex_byte_order_mark(lx);
  while (lx.pos < lx.size) {
    if (!lx.modes.empty() && lx.modes.top().kind != lexing::LexModeKind::INTERPOLATION_MODE)
      lexing::lex_literal_body(lx);
    else
      lexing::lex_code(lx);
  }
  return tokens;
}

}  // namespace quelm::syntax
