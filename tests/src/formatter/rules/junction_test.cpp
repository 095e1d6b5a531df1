#include "formatter/rules/junction.hpp"

#include <gtest/gtest.h>

namespace quelm::format {
namespace {

using K = syntax::SyntaxKind;

struct Junction {
  const char* left;
  K left_kind;
  const char* right;
  K right_kind;
  bool clean;
};

// clang-format off
const Junction JUNCTIONS[] = {
    {"a",     K::IDENT,              ":",   K::COLON,         true},
    {":",     K::COLON,              ":",   K::COLON,         false},  // `a : :b` is not `a::b`
    {"1_0.",  K::FLOAT,              "...", K::DOT_DOT_DOT,   false},  // `1_0....` does not parse
    {"x",     K::IDENT,              "...", K::DOT_DOT_DOT,   true},
    {".",     K::DOT,                "1",   K::INTEGER,       false},  // `.1` is a number
    {"-",     K::MINUS,              "-",   K::MINUS,         false},  // `--` is one token
    {"x",     K::IDENT,              "\"",  K::STRING_DELIM_OPEN, false},  // a string prefix
    {"\"",    K::STRING_DELIM_CLOSE, "::",  K::COLON_COLON,   true},
    {"\"\"\"", K::STRING_DELIM_CLOSE, ".",  K::DOT,           true},
    {"\"",    K::STRING_DELIM_CLOSE, "x",   K::IDENT,         false},  // a suffix
    {"'",     K::TRANSPOSE,          "^",   K::CARET,         true},
    {"'",     K::TRANSPOSE,          "'",   K::TRANSPOSE,     true},
    {"2",     K::INTEGER,            ".^",  K::DOT_CARET,     false},  // `2.` is a float
};
// clang-format on

TEST(Junction, TwoTokensSideBySideMustLexAsThemselves) {
  for (const Junction& j : JUNCTIONS)
    EXPECT_EQ(texts_join_cleanly(j.left, j.left_kind, j.right, j.right_kind), j.clean) << j.left << j.right;
}

}  // namespace
}  // namespace quelm::format
