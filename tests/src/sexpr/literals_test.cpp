/*
 * Checks how literals are projected where plain source files are not enough: strings with invalid
 * escapes nested many levels deep, literal trees built by hand, and overflow errors placed at
 * chosen offsets.
 */
#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "support/synthetic_tree.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

TEST(SexprLiterals, NestedInvalidStringsStayLinear) {
  // Each level falls back to its raw pieces after its interpolation was
  // projected; projecting it again in the fallback would double the work at
  // every level.
  std::string source = "x";
  std::string expected = "x";
  // The first round gives the source `"$(x)\xff"` and the projection `(string x "\xff")`. With 40
  // levels, doubled work would mean about 2^40 projections, so a regression shows as a test that
  // does not finish.
  for (int i = 0; i < 40; ++i) {
    source = "\"$(" + source + ")\\xff\"";
    expected = "(string " + expected + " \"\\xff\")";
  }
  EXPECT_EQ(project(source), "(toplevel " + expected + ")");
}

TEST(SexprLiterals, ShapesTheParserBuildsRarely) {
  const Case cases[] = {
      {"(ROOT (LITERAL MINUS:- BIN_INT:0b101))", "(toplevel -0x05)"},
      {"(ROOT (LITERAL UNICODE_OP:\xE2\x88\x92 INTEGER:1))", "(toplevel -1)"},
      {"(ROOT (LITERAL PLUS:+ INTEGER:1))", "(toplevel 1)"},
      {"(ROOT (LITERAL))", "(toplevel (unsupported LITERAL))"},
      {"(ROOT (LITERAL ERROR_IDENTIFIER_START:x))", "(toplevel (ErrorIdentifierStart))"},
  };
  for (const Case& c : cases) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
}

TEST(SexprLiterals, OverflowIsLookedUpAtTheLiteralStart) {
  SyntaxNode tree = synthetic::tree("(ROOT (LITERAL MINUS:- FLOAT:1e500))");
  // The literal covers 0 to 6 and its number token starts at 1, after the minus. A row at 0 marks
  // the overflow; the row at 1 does not, and the literal is written as it stands.
  std::vector<ParseError> rows = {{"", 0, 6, raw_error_kind(ParseErrorKind::FloatOverflow)}};
  EXPECT_EQ(sexpr::to_sexpr(tree, rows), "(toplevel (ErrorNumericOverflow))");
  rows = {{"", 1, 6, raw_error_kind(ParseErrorKind::FloatOverflow)}};
  EXPECT_EQ(sexpr::to_sexpr(tree, rows), "(toplevel -1e500)");
}
