/*
 * Pins the exact s-expression text written for type, module, function and macro definitions,
 * export and import lists, and quoted symbols. Source rows go through check, which parses the text
 * and projects the tree together with the parser's own error rows. Tree rows are spelled by hand,
 * read by synthetic::tree and projected with an empty error list, so the parser has no part in
 * them. The whole output string is compared, so a doubled space or a space before a closing
 * parenthesis is part of the expectation. No test leaves state for another, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse_errors.hpp"
#include "synthetic_tree.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

// A body is written as a block even when it is empty. An unclosed definition gets a trailing
// (error-t), and its block holds (error) only when nothing was read into it: "struct Foo" gives
// (block (error)) (error-t), while "struct Foo x" gives (block x) (error-t).
TEST(SexprDefinitions, TypesAndModules) {
  // Variants of a keyword change the head, not the children: struct-mut and module-bare. A
  // supertype wraps the complete name, type parameters included, so S{T} <: A becomes (<: (curly S
  // T) A).
  const Case cases[] = {
      {"struct Foo; x; end", "(toplevel (struct Foo (block x)))"},
      {"mutable struct Foo end", "(toplevel (struct-mut Foo (block)))"},
      {"struct S{T} <: A; x::T; end", "(toplevel (struct (<: (curly S T) A) (block (::-i x T))))"},
      {"struct Foo", "(toplevel (struct Foo (block (error)) (error-t)))"},
      {"struct Foo x", "(toplevel (struct Foo (block x) (error-t)))"},
      {"abstract type A <: B end", "(toplevel (abstract (<: A B)))"},
      {"abstract type A{T} end", "(toplevel (abstract (curly A T)))"},
      {"primitive type P 8 end", "(toplevel (primitive P 8))"},
      {"primitive type P <: Q 16 end", "(toplevel (primitive (<: P Q) 16))"},
      {"primitive type P end", "(toplevel (primitive P ))"},  // no bit count: an empty child
      {"module M; x; end", "(toplevel (module M (block x)))"},
      {"baremodule M end", "(toplevel (module-bare M (block)))"},
      {"module M", "(toplevel (module M (block (error)) (error-t)))"},
  };
  // check uses a non-fatal EXPECT, so one failing row does not hide the rows after it.
  for (const Case& c : cases) check(c);
}

// A definition with a name but no argument list has no block at all, and blank lines before `end`
// do not change that. Once there is a call signature, the block is written.
TEST(SexprDefinitions, FunctionsAndMacros) {
  // Return type and `where` nest outwards around the call: f(x)::T where T becomes (where (::-i
  // (call f x) T) T). A lone "function" collects three separate marks: (error (error)) for the
  // signature, (block (error)) for the body and (error-t) for the absent `end`.
  const Case cases[] = {
      {"function f end", "(toplevel (function f))"},
      {"function f\n\nend", "(toplevel (function f))"},
      {"macro m end", "(toplevel (macro m))"},
      {"function var\"x y\" end", "(toplevel (function (var x y)))"},
      {"function + end", "(toplevel (function +))"},
      {"function f(x) x end", "(toplevel (function (call f x) (block x)))"},
      {"function f(x)::T where T; x; end", "(toplevel (function (where (::-i (call f x) T) T) (block x)))"},
      {"macro m(x) x end", "(toplevel (macro (call m x) (block x)))"},
      {"function f(x)", "(toplevel (function (call f x) (block (error)) (error-t)))"},
      {"function", "(toplevel (function (error (error)) (block (error)) (error-t)))"},
      // Rejected signatures are wrapped, and their body is written.
      {"function & end", "(toplevel (function (error &) (block)))"},
      {"function ($x) end", "(toplevel (function (error (tuple-p ($ x))) (block)))"},
  };
  for (const Case& c : cases) check(c);
}

// These trees leave out the SIGNATURE node or its contents, to fix what is written in its place.
TEST(SexprDefinitions, SignatureFallbacks) {
  // In the first row the BLOCK appears twice: once as a significant element standing in for the
  // signature, and again as the body. Keywords and whitespace are not significant, so they leave
  // no text. An empty SIGNATURE still takes up its place, hence the two spaces in "(function
  // (block))", whereas a macro without any SIGNATURE gets (error (error)).
  const Case cases[] = {
      // No SIGNATURE: the significant elements of the definition itself.
      {"(ROOT (STRUCT_DEF STRUCT_KW:struct WHITESPACE:_ IDENT:S (BLOCK) END_KW:end))",
       "(toplevel (struct S (block) (block)))"},
      // A SIGNATURE without a child node: its own significant elements.
      {"(ROOT (ABSTRACT_DEF IDENT:abstract WHITESPACE:_ IDENT:type (SIGNATURE IDENT:A WHITESPACE:_ SUBTYPE:<: IDENT:B)"
       " END_KW:end))",
       "(toplevel (abstract (<: A B)))"},
      {"(ROOT (FUNCTION_DEF FUNCTION_KW:function (SIGNATURE) (BLOCK) END_KW:end))",
       "(toplevel (function  (block)))"},
      {"(ROOT (MACRO_DEF MACRO_KW:macro (BLOCK) END_KW:end))", "(toplevel (macro (error (error)) (block)))"},
  };
  // check cannot be used here: it would parse the tree notation as source text.
  for (const Case& c : cases) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
  // Only a zero-width row at the signature's start rejects it.
  std::string bare = "function f end";
  // Only result.root is used below. The error rows are supplied by the test, so that the same tree
  // can be projected with different rows.
  ParseResult result = parse_source(bare);
  // "function" takes up offsets 0 to 7 and the space offset 8, so the name f starts at 9 and ends
  // at 10. Start and end are both 9 here, which makes the row zero-width.
  std::vector<ParseError> at_start = {error(ParseErrorKind::InvalidFunctionSignature, 9, 9)};
  // Same kind and same start, but the row spans f itself, so width is the one difference between
  // the two lists.
  std::vector<ParseError> wide = {error(ParseErrorKind::InvalidFunctionSignature, 9, 10)};
  // Rejection has two effects: the name is wrapped in (error ...), and a (block) appears that a
  // bare name otherwise does not get.
  EXPECT_EQ(sexpr::to_sexpr(result.root, at_start), "(toplevel (function (error f) (block)))");
  EXPECT_EQ(sexpr::to_sexpr(result.root, wide), "(toplevel (function f))");
}

// Items are written flat after the head, with the commas dropped. An empty list is just (export),
// without an error mark.
TEST(SexprDefinitions, ExportAndPublic) {
  // Parentheses around one name vanish, so (a) gives a, but a parenthesised list is kept as a
  // tuple inside (error ...). A dotted operator stays one item here: .+ is not split into a dot
  // and a plus.
  const Case cases[] = {
      {"export a, b", "(toplevel (export a b))"},
      {"export @m", "(toplevel (export @m))"},
      {"export +, .+", "(toplevel (export + .+))"},
      {"export var\"x y\"", "(toplevel (export (var x y)))"},
      {"export $x", "(toplevel (export ($ x)))"},
      {"export (a)", "(toplevel (export a))"},
      {"export a, (b, c)", "(toplevel (export a (error (tuple-p b c))))"},
      {"export", "(toplevel (export))"},
      {"public a, b", "(toplevel (public a b))"},
      {"public a, @m", "(toplevel (public a @m))"},
      {"module M\npublic f\nend", "(toplevel (module M (block (public f))))"},
  };
  for (const Case& c : cases) check(c);
  // Keyword items are written as they stand; a PUBLIC_STMT's first item is its word.
  EXPECT_EQ(
      sexpr::to_sexpr(synthetic::tree("(ROOT (PUBLIC_STMT IDENT:public WHITESPACE:_ END_KW:end COMMA:, IDENT:x))"), {}),
      "(toplevel (public end x))");
  // A LITERAL node among the items is dropped without a mark: the 1 leaves no text and x becomes
  // the only item.
  EXPECT_EQ(sexpr::to_sexpr(
                synthetic::tree("(ROOT (EXPORT_STMT EXPORT_KW:export WHITESPACE:_ (LITERAL INTEGER:1) IDENT:x))"), {}),
            "(toplevel (export x))");
}

// Leading dots are written one by one, so ..A becomes (importpath . . A), while the dots
// separating names are dropped, so A.b becomes (importpath A b). A colon after the first path
// gathers that path and the names after it under one (: ...) list.
TEST(SexprDefinitions, Imports) {
  // In "A..." the first of the three dots acts as the separator and the other two remain as "..".
  // With no name before them, as in "import ..", the dots are written singly. An alias wraps only
  // its own path, so in "A.b as c, D" the D stays outside. A lone "import" keeps an empty child,
  // which is the space before its closing parenthesis.
  const Case cases[] = {
      {"import A", "(toplevel (import (importpath A)))"},
      {"import A.b", "(toplevel (import (importpath A b)))"},
      {"import A.b.c", "(toplevel (import (importpath A b c)))"},
      {"import .A", "(toplevel (import (importpath . A)))"},
      {"import ..A", "(toplevel (import (importpath . . A)))"},
      {"import ...A", "(toplevel (import (importpath . . . A)))"},
      {"import A...", "(toplevel (import (importpath A ..)))"},
      {"import ..", "(toplevel (import (importpath . .)))"},
      {"using A: b, c", "(toplevel (using (: (importpath A) (importpath b) (importpath c))))"},
      {"import A: ..b", "(toplevel (import (: (importpath A) (importpath . . b))))"},
      {"import A: +, -", "(toplevel (import (: (importpath A) (importpath +) (importpath -))))"},
      {"import A:", "(toplevel (import (: (importpath A))))"},
      {"import A, B", "(toplevel (import (importpath A) (importpath B)))"},
      {"import A as B", "(toplevel (import (as (importpath A) B)))"},
      {"import A.b as c, D", "(toplevel (import (as (importpath A b) c) (importpath D)))"},
      {"import A: b as c", "(toplevel (import (: (importpath A) (as (importpath b) c))))"},
      {"using A: @m", "(toplevel (using (: (importpath A) (importpath @m))))"},
      {"import A.@m as @n", "(toplevel (import (as (importpath A @m) @n)))"},
      {"import A.:x", "(toplevel (import (importpath A (quote-: x))))"},
      {"import", "(toplevel (import ))"},
      // A comma first: a later colon makes no ":" list.
      {"using A, B: c", "(toplevel (using (importpath A) (importpath B) (error-t (importpath c))))"},
  };
  for (const Case& c : cases) check(c);
}

// Whether a dot is a leading one or a separator depends on whether a name came before it.
// Hand-built paths fix that rule for tokens that carry their dots inside them.
TEST(SexprDefinitions, ImportPathTokens) {
  // DOT_PLUS after A loses its dot and gives +; on its own it gives ". +". A DOT_DOT between two
  // names disappears completely. An ERROR node counts as a name, so the dot after it is a
  // separator, and it can also stand as the module before a colon.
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

// The quote takes one operand, written without extra wrapping, and keywords are accepted as plain
// names: :end gives end with no error mark. Parentheses around the operand vanish.
TEST(SexprDefinitions, QuotedSymbols) {
  // A space after the colon puts (error-t) ahead of the operand. In ":(end" the quote closes with
  // only an (error-t), and the stray `end` follows as a separate child of toplevel.
  const Case cases[] = {
      {":x", "(toplevel (quote-: x))"},
      {": x", "(toplevel (quote-: (error-t) x))"},
      {":+", "(toplevel (quote-: +))"},
      {":..", "(toplevel (quote-: ..))"},
      {":end", "(toplevel (quote-: end))"},
      {":(x)", "(toplevel (quote-: x))"},
      {":(end", "(toplevel (quote-: (error-t)) (error-t end))"},
  };
  for (const Case& c : cases) check(c);
  // \xC2\xB5 is the micro sign U+00B5 and comes out unchanged. \xC2\xB7 is the middle dot U+00B7
  // and comes out as \xE2\x8B\x85, the dot operator U+22C5. A colon with no operand gives
  // (quote-:) without a trailing space.
  const Case trees[] = {
      {"(ROOT (QUOTE_SYM COLON::))", "(toplevel (quote-:))"},
      // Identifiers directly under the quote keep their spelling; operators are normalised.
      {"(ROOT (QUOTE_SYM COLON:: IDENT:\xC2\xB5))", "(toplevel (quote-: \xC2\xB5))"},
      {"(ROOT (QUOTE_SYM COLON:: UNICODE_OP:\xC2\xB7))", "(toplevel (quote-: \xE2\x8B\x85))"},
  };
  for (const Case& c : trees) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
}
