#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"
#include "synthetic_tree.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

TEST(SexprBlocks, IfChains) {
  const Case cases[] = {
      {"if a; b; elseif c; d; else; e; end", "(toplevel (if a (block b) (elseif c (block d) (block e))))"},
      {"if a; b; else; e; end", "(toplevel (if a (block b) (block e)))"},
      {"if a; b; elseif c; d; elseif f; g; else; h; end",
       "(toplevel (if a (block b) (elseif c (block d) (elseif f (block g) (block h)))))"},
      {"if a; end", "(toplevel (if a (block)))"},
      {"if a\nelse\nend", "(toplevel (if a (block) (block)))"},
      // The condition reported missing at the keyword, of `if` and of `elseif`.
      {"if; a; end", "(toplevel (if (error) (block a)))"},
      {"if a\nelseif\nend", "(toplevel (if a (block) (elseif (error) (block))))"},
      // `else if`: one mark after the body, before the chain.
      {"if a; b; else if c; d; end; end", "(toplevel (toplevel-; (if a (block b) (error-t) (elseif c (block d)))))"},
      {"if a b c end", "(toplevel (if a (block b) (error-t c)))"},
      {"if a; b", "(toplevel (if a (block b) (error-t)))"},
      {"if a", "(toplevel (if a (block) (error-t)))"},
  };
  for (const Case& c : cases) check(c);
}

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

TEST(SexprBlocks, Loops) {
  const Case cases[] = {
      {"while c; x; end", "(toplevel (while c (block x)))"},
      {"while c; x", "(toplevel (while c (block x)))"},  // no mark for `while`
      {"for x in xs; f(x); end", "(toplevel (for (iteration (in x xs)) (block (call f x))))"},
      {"for x in xs", "(toplevel (for (iteration (in x xs)) (block (error)) (error-t)))"},
      {"for x in xs; y", "(toplevel (for (iteration (in x xs)) (block y) (error-t)))"},
      {"for x in xs; end", "(toplevel (for (iteration (in x xs)) (block)))"},
  };
  for (const Case& c : cases) check(c);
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

TEST(SexprBlocks, LetTryAndDo) {
  const Case cases[] = {
      {"let x = y; x; end", "(toplevel (let (block (= x y)) (block x)))"},
      {"let x = y, z = w; end", "(toplevel (let (block (= x y) (= z w)) (block)))"},
      {"let; end", "(toplevel (let (block) (block)))"},
      {"let x = y", "(toplevel (let (block (= x y)) (block (error)) (error-t)))"},
      {"try; a; catch e; b; finally; c; end", "(toplevel (try (block a) (catch e (block b)) (finally (block c))))"},
      {"try; a; catch; b; else; c; end", "(toplevel (try (block a) (catch \xE2\x96\xA1 (block b)) (else (block c))))"},
      {"try\nfinally\nend", "(toplevel (try (block) (finally (block))))"},
      {"try; a; catch (x); b; end", "(toplevel (try (block a) (catch (error x) (block b))))"},
      {"try; a; end", "(toplevel (try (block a) (error-t)))"},
      // `else` without `catch`: the clause's ERROR stands in for its body.
      {"try; a; else; b; end", "(toplevel (try (block a) (else (error (block b))) (error-t)))"},
      {"try; a", "(toplevel (try (block a) (error-t) (error-t)))"},
      {"f(x) do y; z; end", "(toplevel (call f x (do (tuple y) (block z))))"},
      {"f(x) do; end", "(toplevel (call f x (do (tuple) (block))))"},
      {"f() do x, y\nend", "(toplevel (call f (do (tuple x y) (block))))"},
      {"f.(x) do; end", "(toplevel (dotcall f x (do (tuple) (block))))"},
      {"@m(x) do; end", "(toplevel (macrocall-p @m x (do (tuple) (block))))"},
      {"x do; end", "(toplevel (do x (tuple) (block)))"},
      // The anchor of a `do` block is `do`, not the call.
      {"f(x) do y", "(toplevel (call f x (do (tuple y) (block (error)) (error-t))))"},
  };
  for (const Case& c : cases) check(c);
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

TEST(SexprBlocks, BeginQuoteAndStatements) {
  const Case cases[] = {
      {"begin; a; b; end", "(toplevel (block a b))"},
      {"begin end", "(toplevel (block))"},
      {"begin", "(toplevel (block (error-t)))"},  // no "(error)" for an empty begin block
      {"begin a", "(toplevel (block a (error-t)))"},
      {"quote; a; end", "(toplevel (quote (block a)))"},
      {"quote end", "(toplevel (quote (block)))"},
      {"quote a", "(toplevel (quote (block a (error-t))))"},
      {"return", "(toplevel (return))"},
      {"return a", "(toplevel (return a))"},
      {"return a, b", "(toplevel (return (tuple a b)))"},
      {"break", "(toplevel (break))"},
      {"continue", "(toplevel (continue))"},
      {"for x in xs; break, y; end", "(toplevel (for (iteration (in x xs)) (block (tuple (break) (error-t) y))))"},
      {"local a, b", "(toplevel (local a b))"},
      {"local x = y", "(toplevel (local (= x y)))"},
      {"global x", "(toplevel (global x))"},
      {"global a, b = c, d", "(toplevel (global (= (tuple a b) (tuple c d))))"},
      {"const x = y", "(toplevel (const (= x y)))"},
      {"const global x = y", "(toplevel (const (global (= x y))))"},
      {"const x", "(toplevel (error (const x)))"},
      {"const x += y", "(toplevel (error (const (op= x + y))))"},
      {"struct S\n  const x\nend", "(toplevel (struct S (block (const x))))"},
  };
  for (const Case& c : cases) check(c);
}
