#pragma once
// The lexer: cuts any byte string into tokens. Total and lossless: every byte
// lands in exactly one non-empty token, tokens follow each other without gap
// or overlap, and every cut falls on a character boundary.

#include <cstdint>
#include <string_view>
#include <vector>

#include "syntax/kinds.hpp"

namespace quelm {

struct LexToken {
  uint32_t start;
  uint32_t end;
  TokenKind kind;

  std::string_view text(std::string_view source) const { return source.substr(start, end - start); }
};

// Lexes a whole text (below 4 GiB).
std::vector<LexToken> lex(std::string_view text);

}  // namespace quelm
