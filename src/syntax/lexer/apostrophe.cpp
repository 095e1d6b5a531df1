// The apostrophe: a transpose after something that ends an operand ("x'",
// "[1]'", "0x1'", "a[end']", "a.'"), otherwise the start of a character
// literal ("x in'c'", "f('a')").

#include "syntax/lexer/lexer_state.hpp"
#include "syntax/token_set.hpp"

namespace quelm::syntax::lexing {
namespace {

using enum TokenKind;

// The kinds that end an operand, after which an apostrophe transposes. `end`
// is one inside brackets ("a[end']").
// clang-format off
constexpr TokenSet TRANSPOSE_AFTER{
    IDENT,
    INTEGER,            BIN_INT,         OCT_INT,       HEX_INT,  FLOAT,  FLOAT32,
    CHAR,               TRUE_KW,         FALSE_KW,      END_KW,
    STRING_DELIM_CLOSE, CMD_DELIM_CLOSE, STRING_SUFFIX,
    TRANSPOSE,          RPAREN,          RBRACKET,      RBRACE};
// clang-format on

// The words `in` and `isa` are operators, which a character literal may
// follow: "c in'a':'z'".
bool is_operator_word(const Lexer& lx) {
  const LexToken& last = lx.tokens.back();
  if (last.kind != IDENT) return false;
  auto text = std::string_view(reinterpret_cast<const char*>(lx.data) + last.start, last.end - last.start);
  return text == "in" || text == "isa";
}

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
  if (TRANSPOSE_AFTER.contains(lx.last_kind())) return !is_operator_word(lx);
  return dot_before_trivia(lx);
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
