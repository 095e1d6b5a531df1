#include "formatter/verify/projection_tokens.hpp"

#include <string>

#include <gtest/gtest.h>

namespace quelm::format {
namespace {

std::string joined_tokens(std::string_view text) {
  std::string out;
  for (std::string_view token : tokenize_projection(text)) {
    if (!out.empty()) out += '|';
    out += token;
  }
  return out;
}

struct TokenCase {
  const char* text;
  const char* tokens;
};

// clang-format off
const TokenCase TOKEN_CASES[] = {
  {"(call f x)", "(|call|f|x|)"},
  {" (a\t\r\nb) ", "(|a|b|)"},
  {"", ""},
  // Quoted strings keep spaces, parentheses and escaped quotes.
  {R"((string "a (b) \"c\""))", R"((|string|"a (b) \"c\""|))"},
  {R"((string "a\\" b))", R"((|string|"a\\"|b|))"},
  // A closing quote ends the token at once; an unclosed one at the next delimiter.
  {R"("ab"cd)", R"("ab"|cd)"},
  {R"((string "abc def))", R"((|string|"abc|def|))"},
  {R"(("a\"))", R"((|"a\"|))"},
  {R"("""")", R"(""|"")"},
  {R"(""" x)", R"(""|"|x)"},
  // A character after "char" is quoted; a quote elsewhere starts a plain atom.
  {"(char ' ')", "(|char|' '|)"},
  {"(char '(')", "(|char|'('|)"},
  {R"((char '\''))", R"((|char|'\''|))"},
  {"(quote 'a b)", "(|quote|'a|b|)"},
  // The raw content of a var identifier: a quote runs to the next delimiter.
  {R"((var "a))", R"((|var|"a|))"},
  {R"((var "a b"))", R"((|var|"a|b"|))"},
  {"(var a b)", "(|var|a|b|)"},
};
// clang-format on

TEST(ProjectionTokens, SplitsAsTheProjectionWritesAtoms) {
  for (const TokenCase& c : TOKEN_CASES) EXPECT_EQ(joined_tokens(c.text), c.tokens) << c.text;
}

}  // namespace
}  // namespace quelm::format
