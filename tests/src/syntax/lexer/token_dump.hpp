#pragma once
// Helpers shared by the lexer tests: a readable dump of a token list, and the
// invariants every token list must keep.

#include <string>
#include <string_view>
#include <vector>

#include "syntax/lexer.hpp"

namespace quelm::lexer_test {

struct ExpectedToken {
  syntax::TokenKind kind;
  std::string_view text;
};

// One line per token: "IDENT 0..1 \"a\"", with bytes outside printable ASCII
// as \xNN, so that a failing comparison shows kinds, ranges and texts.
std::string dump(std::string_view source, const std::vector<syntax::LexToken>& tokens);
std::string dump(const std::vector<ExpectedToken>& expected);

// The first broken invariant of `tokens` over `source`, or "" when all hold:
// tokens are non-empty and follow each other without gap or overlap from 0
// to the end; every token starts at a character boundary (reading the text
// left to right, a valid UTF-8 sequence is one character and any other byte
// one on its own); a stray-character error token holds exactly one such
// character.
std::string check_invariants(std::string_view source, const std::vector<syntax::LexToken>& tokens);

}  // namespace quelm::lexer_test
