#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "support/synthetic_tree.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

TEST(SexprBlocks, IfErrorPlacesAndCounts) {
  // Two ERROR children: only the first is written, right after the body, then
  // the `else if` mark; the clause after `else` is not written.
  SyntaxNode tree = synthetic::tree(
      "(ROOT (IF_EXPR IF_KW:if WHITESPACE:_ (CONDITION (NAME IDENT:a)) (BLOCK WHITESPACE:_ (NAME IDENT:b))"
      " (ERROR WHITESPACE:_ IDENT:c) (ERROR WHITESPACE:_ IDENT:d)"
      " (ELSE_CLAUSE ELSE_KW:else (BLOCK WHITESPACE:_ (NAME IDENT:e)))"
      " (ELSEIF_CLAUSE ELSEIF_KW:elseif (CONDITION (NAME IDENT:f)) (BLOCK)) END_KW:end))");
  std::vector<ParseError> rows = {error(ParseErrorKind::ElseIfShouldBeElseif, 0, 2)};
  EXPECT_EQ(sexpr::to_sexpr(tree, rows), "(toplevel (if a (block b) (error c) (error-t) (block e)))");
  EXPECT_EQ(project_with("if a; b; end", {error(ParseErrorKind::ElseIfShouldBeElseif, 0, 2),
                                          error(ParseErrorKind::ElseIfShouldBeElseif, 0, 0)}),
            "(toplevel (if a (block b) (error-t) (error-t)))");
  // A missing condition that was not reported is an empty child.
  EXPECT_EQ(project_with("if; a; end", {}), "(toplevel (if  (block a)))");
  // An `if` body is the plain block: no "(error)" for an empty one.
  EXPECT_EQ(project_with("if a; end", {error(ParseErrorKind::ExpectedEnd, 0, 2)}),
            "(toplevel (if a (block) (error-t)))");
}

TEST(SexprBlocks, MissingEndRowsAreCountedAtTheKeyword) {
  // Every row starting at the keyword counts, whatever its end; one "(error)"
  // however many rows; rows elsewhere do not count.
  std::vector<ParseError> rows = {error(ParseErrorKind::ExpectedEnd, 0, 3), error(ParseErrorKind::ExpectedEnd, 0, 0),
                                  error(ParseErrorKind::ExpectedEnd, 1, 1)};
  EXPECT_EQ(project_with("for x in xs\nend", rows),
            "(toplevel (for (iteration (in x xs)) (block (error)) (error-t) (error-t)))");
  // The anchor is the first token that is not trivia, after leading comments.
  EXPECT_EQ(project_with("#= c =# begin a end", {error(ParseErrorKind::ExpectedEnd, 8, 13)}),
            "(toplevel (block a (error-t)))");
}

TEST(SexprBlocks, ShapesTheParserRarelyBuilds) {
  const Case cases[] = {
      {"(ROOT (FOR_EXPR FOR_KW:for (BLOCK) END_KW:end))", "(toplevel (for (unsupported FOR_BINDING) (block)))"},
      // Every ERROR child of a begin block is written, after the statements.
      {"(ROOT (BEGIN_EXPR BEGIN_KW:begin (BLOCK WHITESPACE:_ (NAME IDENT:a)) (ERROR IDENT:x) (ERROR IDENT:y)"
       " END_KW:end))",
       "(toplevel (block a (error x) (error y)))"},
      {"(ROOT (QUOTE_EXPR QUOTE_KW:quote))", "(toplevel (quote (block)))"},
      {"(ROOT (LET_EXPR LET_KW:let (BLOCK) END_KW:end))", "(toplevel (let (block) (block)))"},
      {"(ROOT (DO_EXPR (NAME IDENT:f) WHITESPACE:_ DO_KW:do (BLOCK) END_KW:end))", "(toplevel (do f (tuple) (block)))"},
      {"(ROOT (LOCAL_STMT LOCAL_KW:local WHITESPACE:_ IDENT:x COMMA:, (NAME IDENT:y) INTEGER:1))",
       "(toplevel (local x y))"},
      {"(ROOT (TRY_EXPR TRY_KW:try (BLOCK) (CATCH_CLAUSE CATCH_KW:catch (BLOCK) (NAME IDENT:e)) END_KW:end))",
       "(toplevel (try (block) (catch e (block))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
  // A begin block without a BLOCK child is "(block)" whatever the errors.
  std::vector<ParseError> rows = {error(ParseErrorKind::ExpectedEnd, 0, 5)};
  EXPECT_EQ(sexpr::to_sexpr(synthetic::tree("(ROOT (BEGIN_EXPR BEGIN_KW:begin))"), rows), "(toplevel (block))");
}

TEST(SexprBlocks, CatchAndFinallyBodiesUseTheirOwnKeyword) {
  // An empty clause body is "(block (error))" only for a row at the clause's keyword.
  EXPECT_EQ(project_with("try\ncatch\nend", {error(ParseErrorKind::ExpectedEnd, 0, 3)}),
            "(toplevel (try (block (error)) (catch \xE2\x96\xA1 (block)) (error-t)))");
  EXPECT_EQ(project_with("try\ncatch\nend", {error(ParseErrorKind::ExpectedEnd, 4, 9)}),
            "(toplevel (try (block) (catch \xE2\x96\xA1 (block (error)))))");
  // Rows of "expected catch or finally" come before the end marks.
  EXPECT_EQ(project_with("try a end", {error(ParseErrorKind::ExpectedEnd, 0, 3),
                                       error(ParseErrorKind::ExpectedCatchOrFinally, 0, 3)}),
            "(toplevel (try (block a) (error-t) (error-t)))");
}
