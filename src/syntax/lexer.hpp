#pragma once
// The lexer: cuts any byte string into tokens. Total and lossless: every byte
// lands in exactly one non-empty token, tokens follow each other without gap
// or overlap, and every cut falls on a character boundary.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/kinds.hpp"

namespace quelm::syntax {

struct LexToken {
  uint32_t start;
  uint32_t end;
  TokenKind kind;

  std::string_view text(std::string_view source) const { return source.substr(start, end - start); }
};

// Lexes a whole text (below 4 GiB). Never fails: malformed input becomes
// error tokens (ERROR_INVALID_NUMBER and ERROR_HEX_FLOAT_NO_P over a whole
// number; ERROR_IDENTIFIER_START and ERROR_UNKNOWN_CHAR over one character,
// or one byte that is not valid UTF-8), or literals and block comments that
// run to the end of the text without their closing delimiter.
std::vector<LexToken> lex(std::string_view text);

// The keyword kind of an identifier's text ("end" is END_KW), or none. Only
// the 31 reserved words; "abstract", "public", "in" and the like are not.
std::optional<TokenKind> keyword_kind(std::string_view text);

// The text of a FLOAT or FLOAT32 token as Julia reads it: an exponent sign
// written as U+2212 becomes "-" ("1e−1" reads as "1e-1").
std::string float_text_as_read(std::string_view token_text);

// Whether the text of a BLOCK_COMMENT token ends with the "=#" that closes
// its outermost "#=". Only the last token of a text can fail this: an
// unterminated block comment runs to the end of the text.
bool block_comment_is_closed(std::string_view comment_text);

}  // namespace quelm::syntax
