/*
 * Pins the s-expressions of names, operators, assignments, calls and indexing, first for names
 * alone and at the end combined with literals. Each row is parsed and projected by check with the
 * parser's errors, so the rows cover parser precedence as well as output spelling. Operators with
 * syntax of their own become the head of the list; the others are written as children of a call-i,
 * call-pre, call-post or dotcall form.
 */
#include <gtest/gtest.h>

#include "sexpr/projector.hpp"
#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

// Comments and blank lines leave no text, and an empty source still gives (toplevel).
TEST(SexprFrame, AtomsAndErrors) {
  // Names are normalised, so different encodings of a letter compare equal. A semicolon groups its
  // statements in (toplevel-; ...), while a line break leaves them as direct children.
  // \xE2\x9C\x98 is U+2718, written for the stray closing parenthesis.
  const Case cases[] = {
      {"", "(toplevel)"},
      {"# c\n\n#= block =#\n", "(toplevel)"},
      {"x", "(toplevel x)"},
      {"x # note\ny", "(toplevel x y)"},
      {"\xC2\xB5", "(toplevel \xCE\xBC)"},               // µ becomes μ
      {"\xE2\x84\x8F", "(toplevel \xC4\xA7)"},           // ℏ becomes ħ
      {"e\xCC\x81", "(toplevel \xC3\xA9)"},              // e + combining acute: é
      {"end", "(toplevel (error end))"},
      {")", "(toplevel (error) (error-t \xE2\x9C\x98))"},
      {"x; y", "(toplevel (toplevel-; x y))"},
  };
  for (const Case& c : cases) check(c);
}

// An infix call puts the operator second, after the left operand. A chain of one operator is flat
// and names it once: a + b + c gives (call-i a + b c).
TEST(SexprOperators, Infix) {
  // A comparison chain keeps every operator, with a dotted one written as (. <). In "a :< b" the <
  // is read as an operand of the colon. A subscript suffix such as \xE2\x82\x81 stays part of its
  // operator. The ternary needs a space after the question mark, and (error-t) marks its absence.
  const Case cases[] = {
      {"a isa T", "(toplevel (call-i a isa T))"},
      {"x in xs", "(toplevel (call-i x in xs))"},
      {"a + b", "(toplevel (call-i a + b))"},
      {"a .+ b", "(toplevel (dotcall-i a + b))"},
      {"a.b", "(toplevel (. a b))"},
      {"a && b", "(toplevel (&& a b))"},
      {"a <: b", "(toplevel (<: a b))"},
      {"a := b", "(toplevel (:= a b))"},
      {"a +\xE2\x82\x81 b", "(toplevel (call-i a +\xE2\x82\x81 b))"},
      {"a .+\xE2\x82\x81 b", "(toplevel (dotcall-i a +\xE2\x82\x81 b))"},
      {"a + b + c", "(toplevel (call-i a + b c))"},
      {"a +", "(toplevel (call-i a + (error)))"},
      {"a.", "(toplevel (. a (error)))"},
      {"a ** b", "(toplevel (call-i a (Error**) b))"},
      {"a < b <= c", "(toplevel (comparison a < b <= c))"},
      {"a .< b < c", "(toplevel (comparison a (. <) b < c))"},
      {"a:b:c", "(toplevel (call-i a : b c))"},
      {"a:b", "(toplevel (call-i a : b))"},
      {"a :< b", "(toplevel (call-i a : < b))"},
      {"a => b", "(toplevel (call-i a => b))"},
      {"x::T", "(toplevel (::-i x T))"},
      {"::T", "(toplevel (::-pre T))"},
      {"T where S", "(toplevel (where T S))"},
      {"x -> y", "(toplevel (-> (tuple x) y))"},
      {"c ? a : b", "(toplevel (? c a b))"},
      {"c ?a : b", "(toplevel (? c (error-t) a b))"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SexprOperators, PrefixPostfixAndAssignments) {
  // An assignment becomes function-= when its left side is a call, infix calls included: a + b = c
  // defines +, while a.b = c stays a plain =. An updating assignment is split, so += gives the
  // head op= with + as a child. An operator that has no prefix form, such as *, is wrapped in
  // (error *).
  const Case cases[] = {
      {"-x", "(toplevel (call-pre - x))"},
      {".-x", "(toplevel (dotcall-pre - x))"},
      {"!x", "(toplevel (call-pre ! x))"},
      {"<:T", "(toplevel (<:-pre T))"},
      {"&x", "(toplevel (& x))"},
      {"\xE2\x88\x92x", "(toplevel (call-pre - x))"},  // U+2212 minus sign
      {"*x", "(toplevel (call-pre (error *) x))"},
      {"x'", "(toplevel (call-post x '))"},
      {"a += b", "(toplevel (op= a + b))"},
      {"a .+= b", "(toplevel (.op= a + b))"},
      {"a = b", "(toplevel (= a b))"},
      {"a .= b", "(toplevel (.= a b))"},
      {"f(x) = x", "(toplevel (function-= (call f x) x))"},
      {"a + b = c", "(toplevel (function-= (call-i a + b) c))"},
      {"a.b = c", "(toplevel (= (. a b) c))"},
      {"(x)", "(toplevel x)"},
      {"(+)", "(toplevel +)"},
      {"(a; b)", "(toplevel (block-p a b))"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SexprOperators, CallsAndArguments) {
  // A trailing comma is recorded for calls, as in call-, but not for indexing, where a[i,] equals
  // a[i]. Arguments after a semicolon are gathered in (parameters ...). As a called name <:
  // becomes the head itself, while + stays a child of call.
  const Case cases[] = {
      {"f(a, b)", "(toplevel (call f a b))"},
      {"f(a,)", "(toplevel (call-, f a))"},
      {"T{A}", "(toplevel (curly T A))"},
      {"f.(x)", "(toplevel (dotcall f x))"},
      {"f(a; k=b)", "(toplevel (call f a (parameters (= k b))))"},
      {"f(x...)", "(toplevel (call f (... x)))"},
      {"<:(a, b)", "(toplevel (<: a b))"},
      {"f (a)", "(toplevel (call f (error-t) a))"},
      {"f(a", "(toplevel (call f a (error-t)))"},
      {"+(a, b)", "(toplevel (call + a b))"},
      {"f(x)(y)", "(toplevel (call (call f x) y))"},
      {"a[i]", "(toplevel (ref a i))"},
      {"a[i,]", "(toplevel (ref a i))"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SexprOperators, WithLiterals) {
  // The power binds tighter than the minus, so -x^2 negates (call-i x ^ 2). Two adjacent strings
  // are juxtaposed with an (error-t) between them, while 2x and 2(x) carry no mark.
  const Case cases[] = {
      {"2x", "(toplevel (juxtapose 2 x))"},
      {"2(x)", "(toplevel (juxtapose 2 x))"},
      {"a += 1", "(toplevel (op= a + 1))"},
      {"a .+= 1", "(toplevel (.op= a + 1))"},
      {"a = 1", "(toplevel (= a 1))"},
      {"a.b = 1", "(toplevel (= (. a b) 1))"},
      {"f(a; k=1)", "(toplevel (call f a (parameters (= k 1))))"},
      {"1:2:10", "(toplevel (call-i 1 : 2 10))"},
      {"-x^2", "(toplevel (call-pre - (call-i x ^ 2)))"},
      {"\"a\"\"b\"", "(toplevel (juxtapose (string \"a\") (error-t) (string \"b\")))"},
  };
  for (const Case& c : cases) check(c);
}
