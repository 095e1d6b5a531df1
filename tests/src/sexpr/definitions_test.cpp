#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "support/synthetic_tree.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

TEST(SexprDefinitions, SignatureFallbacks) {
  const Case cases[] = {
      // No SIGNATURE: the significant elements of the definition itself.
      {"(ROOT (STRUCT_DEF STRUCT_KW:struct WHITESPACE:_ IDENT:S (BLOCK) END_KW:end))",
       "(toplevel (struct S (block) (block)))"},
      // A SIGNATURE without a child node: its own significant elements.
      {"(ROOT (ABSTRACT_DEF IDENT:abstract WHITESPACE:_ IDENT:type (SIGNATURE IDENT:A WHITESPACE:_ SUBTYPE:<: IDENT:B)"
       " END_KW:end))",
       "(toplevel (abstract (<: A B)))"},
      {"(ROOT (FUNCTION_DEF FUNCTION_KW:function (SIGNATURE) (BLOCK) END_KW:end))", "(toplevel (function  (block)))"},
      {"(ROOT (MACRO_DEF MACRO_KW:macro (BLOCK) END_KW:end))", "(toplevel (macro (error (error)) (block)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
  // Only a zero-width row at the signature's start rejects it.
  std::string bare = "function f end";
  ParseResult result = parse_source(bare);
  std::vector<ParseError> at_start = {error(ParseErrorKind::InvalidFunctionSignature, 9, 9)};
  std::vector<ParseError> wide = {error(ParseErrorKind::InvalidFunctionSignature, 9, 10)};
  EXPECT_EQ(sexpr::to_sexpr(result.root, at_start), "(toplevel (function (error f) (block)))");
  EXPECT_EQ(sexpr::to_sexpr(result.root, wide), "(toplevel (function f))");
}

TEST(SexprDefinitions, KeywordItemsOfExportAndPublic) {
  // Keyword items are written as they stand; a PUBLIC_STMT's first item is its word.
  EXPECT_EQ(
      sexpr::to_sexpr(synthetic::tree("(ROOT (PUBLIC_STMT IDENT:public WHITESPACE:_ END_KW:end COMMA:, IDENT:x))"), {}),
      "(toplevel (public end x))");
  EXPECT_EQ(sexpr::to_sexpr(
                synthetic::tree("(ROOT (EXPORT_STMT EXPORT_KW:export WHITESPACE:_ (LITERAL INTEGER:1) IDENT:x))"), {}),
            "(toplevel (export x))");
}

TEST(SexprDefinitions, ImportPathTokens) {
  const Case cases[] = {
      // Operator tokens after a name lose their dots; before one they split off one ".".
      {"(ROOT (IMPORT_STMT IMPORT_KW:import WHITESPACE:_ (IMPORT_PATH IDENT:A DOT:. DOT_PLUS:.+)))",
       "(toplevel (import (importpath A +)))"},
      {"(ROOT (IMPORT_STMT IMPORT_KW:import WHITESPACE:_ (IMPORT_PATH DOT_PLUS:.+)))",
       "(toplevel (import (importpath . +)))"},
      {"(ROOT (IMPORT_STMT IMPORT_KW:import WHITESPACE:_ (IMPORT_PATH DOT:. IDENT:A DOT_DOT:.. IDENT:b)))",
       "(toplevel (import (importpath . A b)))"},
      {"(ROOT (IMPORT_STMT IMPORT_KW:import WHITESPACE:_ (IMPORT_PATH (ERROR IDENT:x) DOT:. IDENT:y)))",
       "(toplevel (import (importpath (error x) y)))"},
      // An alias without a name, and one whose name is `as` only.
      {"(ROOT (IMPORT_STMT IMPORT_KW:import WHITESPACE:_ (IMPORT_ALIAS (IMPORT_PATH IDENT:A) WHITESPACE:_ IDENT:as)))",
       "(toplevel (import (as (importpath A) )))"},
      {"(ROOT (IMPORT_STMT IMPORT_KW:import WHITESPACE:_ (ERROR IDENT:x) COLON:: (IMPORT_PATH IDENT:y)))",
       "(toplevel (import (: (error x) (importpath y))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
}

TEST(SexprDefinitions, QuotedSymbols) {
  const Case trees[] = {
      {"(ROOT (QUOTE_SYM COLON::))", "(toplevel (quote-:))"},
      // Identifiers directly under the quote keep their spelling; operators are normalised.
      {"(ROOT (QUOTE_SYM COLON:: IDENT:\xC2\xB5))", "(toplevel (quote-: \xC2\xB5))"},
      {"(ROOT (QUOTE_SYM COLON:: UNICODE_OP:\xC2\xB7))", "(toplevel (quote-: \xE2\x8B\x85))"},
  };
  for (const Case& c : trees) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
}
