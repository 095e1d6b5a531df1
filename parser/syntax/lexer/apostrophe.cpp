// The apostrophe: a transpose after something that has a value ("x'",
// "[1]'", "a.'"), otherwise the start of a character literal.

#include "syntax/lexer/lexer_state.hpp"
#include "syntax/token_set.hpp"

namespace quelm::syntax::lexing {
namespace {

using enum TokenKind;

// The kinds after which an apostrophe transposes. Not after BIN_INT, OCT_INT,
// HEX_INT, FLOAT32 or END_KW: "0x1'" starts a character literal.
constexpr TokenSet TRANSPOSE_AFTER{IDENT,           INTEGER,       FLOAT,   CHAR,     STRING_DELIM_CLOSE,
                                   CMD_DELIM_CLOSE, STRING_SUFFIX, TRUE_KW, FALSE_KW, TRANSPOSE,
                                   RPAREN,          RBRACKET,      RBRACE};

// Whether the first token before the position that is neither whitespace nor
// a block comment is a "." ("x. '" and "x.#= c =#'" transpose).
bool dot_before_trivia(const Lexer& lx) {
  for (size_t i = lx.tokens.size(); i-- > 0;) {
    TokenKind kind = lx.tokens[i].kind;
    if (kind != WHITESPACE && kind != BLOCK_COMMENT) return kind == DOT;
  }
  return false;
}

bool is_transpose(const Lexer& lx) {
  if (lx.tokens.empty()) return false;
  return TRANSPOSE_AFTER.contains(lx.last_kind()) || dot_before_trivia(lx);
}

// A character literal runs to the next apostrophe that no backslash escapes,
// across lines if need be, or to the end of the text; the parser judges its
// content.
void lex_char_literal(Lexer& lx) {
  uint32_t i = lx.pos + 1;
  while (i < lx.size) {
    unsigned char b = lx.data[i];
    if (b == '\'') {
      ++i;
      break;
    }
    i += (b == '\\' && i + 1 < lx.size) ? 2 : 1;
  }
  lx.emit(i, CHAR);
}

}  // namespace

void lex_apostrophe(Lexer& lx) {
  if (is_transpose(lx))
    emit_with_suffix(lx, lx.pos + 1, TRANSPOSE);
  else
    lex_char_literal(lx);
}

}  // namespace quelm::syntax::lexing
