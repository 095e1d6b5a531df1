#pragma once
// A parser over a lexed text, for tests that drive grammar functions at the
// token level.

#include <string>
#include <vector>

#include "syntax/grammar/core.hpp"
#include "syntax/lexer.hpp"

struct Lexed {
  std::string text;
  std::vector<quelm::syntax::LexToken> tokens;
  std::vector<quelm::syntax::ParseError> errors;
  quelm::syntax::grammar::ParseInput input;
  quelm::syntax::grammar::Parser parser;
  explicit Lexed(std::string source)
      : text(std::move(source)), tokens(quelm::syntax::lex(text)), input(text, tokens, errors), parser(input) {}
};
