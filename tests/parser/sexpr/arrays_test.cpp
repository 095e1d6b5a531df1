/*
 * Pins down how array-like Julia syntax is written as s-expressions: tuples, vectors,
 * concatenations, braces, comprehensions and generators, both well-formed and broken. Each test
 * holds a table that pairs a source text with its expected projection and hands the rows to
 * `check` one by one. Heads carry much of the meaning, through suffixes for parentheses, trailing
 * commas and dimensions, so a row often differs from its neighbour by one separator in the source
 * and one head in the result.
 */
#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

// The suffix `-p` marks parentheses and `-,` a trailing comma, so `(a,)` gives `tuple-p-,` while
// `a, b` is a bare `tuple`. A line break before the closing bracket does not turn a vector into a
// `vcat`. Inside an index `end` is an ordinary element, even within a nested array.
TEST(SexprArrays, TuplesVectorsAndBraces) {
  const Case cases[] = {
      {"(a, b)", "(toplevel (tuple-p a b))"},
      {"(a,)", "(toplevel (tuple-p-, a))"},
      {"()", "(toplevel (tuple-p))"},
      {"a, b", "(toplevel (tuple a b))"},
      {"[a, b]", "(toplevel (vect a b))"},
      {"[a, b,]", "(toplevel (vect-, a b))"},
      {"[a, b,", "(toplevel (vect a b (error-t)))"},  // unclosed: the plain head
      {"[]", "(toplevel (vect))"},
      {"[a\n]", "(toplevel (vect a))"},
      {"[a, k=1]", "(toplevel (vect a (= k 1)))"},
      {"[a; k=1]", "(toplevel (vcat a (= k 1)))"},
      {"{a, b}", "(toplevel (braces a b))"},
      {"{a, b,}", "(toplevel (braces-, a b))"},
      {"{}", "(toplevel (braces))"},
      {"a[i]", "(toplevel (ref a i))"},
      {"x[[a end]]", "(toplevel (ref x (hcat a end)))"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SexprArrays, RecoveryInLists) {
  // The bytes \xE2\x9C\x98 are the UTF-8 form of the mark ✘. The space after them is needed: a hex
  // escape runs on through hex digits, so a `b` right behind it would be swallowed.
  const Case cases[] = {
      {"[,a]", "(toplevel (vect (error) a))"},
      // an ERROR child with a single element marks the recovered list
      {"[a,,b]", "(toplevel (vect-, a (error-t \xE2\x9C\x98 b)))"},
      {"{a,,b}", "(toplevel (braces-, a (error-t \xE2\x9C\x98 b)))"},
  };
  for (const Case& c : cases) check(c);
}

// The longest run of semicolons sets the outer head: one gives `vcat`, n give `ncat-n`. In `[1 2;
// 3 4;;; 5 6; 7 8]` the `;;;` makes `ncat-3`, each single `;` an `nrow-1` inside it, and the
// spaces the inner `row` lists. With no elements, `[; ;]` counts both semicolons despite the space
// between them.
TEST(SexprArrays, ConcatenationDimensions) {
  const Case cases[] = {
      {"[a b]", "(toplevel (hcat a b))"},
      {"[a; b]", "(toplevel (vcat a b))"},
      {"[a\nb]", "(toplevel (vcat a b))"},
      {"[a b; c d]", "(toplevel (vcat (row a b) (row c d)))"},
      {"[a b\nc d]", "(toplevel (vcat (row a b) (row c d)))"},
      {"[a;; b]", "(toplevel (ncat-2 a b))"},
      {"[a;;; b]", "(toplevel (ncat-3 a b))"},
      {"[a; b;;; c]", "(toplevel (ncat-3 (nrow-1 a b) c))"},
      {"[1 2; 3 4;;; 5 6; 7 8]", "(toplevel (ncat-3 (nrow-1 (row 1 2) (row 3 4)) (nrow-1 (row 5 6) (row 7 8))))"},
      // trailing semicolons after the last element count as a gap
      {"[a;]", "(toplevel (vcat a))"},
      {"[a;;]", "(toplevel (ncat-2 a))"},
      {"[a b;;]", "(toplevel (ncat-2 (row a b)))"},
      // a `;;` ending a line continues a row-major row
      {"[a b ;;\nc d]", "(toplevel (hcat a b c d))"},
      {"[a b;;\n c d]", "(toplevel (hcat a b c d))"},
      // ... but not a column-major one
      {"[a\nb;;\nc]", "(toplevel (ncat-2 (nrow-1 a b) c))"},
      {"[;]", "(toplevel (ncat-1))"},
      {"[;;]", "(toplevel (ncat-2))"},
      {"[; ;]", "(toplevel (ncat-2))"},
      {"[ ;\n ]", "(toplevel (ncat-1))"},
  };
  for (const Case& c : cases) check(c);
}

// A `;;` after a space-separated row is marked when the next row follows on the same line, unlike
// the line-ending form in the dimension tests. Outside an index `end` closes the list early, so
// the rest lands beside the array at top level.
TEST(SexprArrays, ConcatenationErrorMarks) {
  const Case cases[] = {
      {"[a b;;c d]", "(toplevel (ncat-2 (row a b (error-t)) (row c d)))"},
      {"[a end]", "(toplevel (vect a (error-t)) (error-t end \xE2\x9C\x98))"},
      {"[a b end]", "(toplevel (hcat a b (error-t)) (error-t end \xE2\x9C\x98))"},
      {"[a@m b]", "(toplevel (hcat a (error-t \xE2\x9C\x98 m b)))"},
  };
  for (const Case& c : cases) check(c);
}

// A type in front adds `typed_` to the head and becomes the first child. Braces use `bracescat`
// for every separator, so the dimension moves into a child: `{a;; b}` holds `nrow-2`, and `{a b}`
// keeps a `row` that `[a b]` does not have.
TEST(SexprArrays, TypedAndBraceConcatenation) {
  const Case cases[] = {
      {"T[a b]", "(toplevel (typed_hcat T a b))"},
      {"T[a; b]", "(toplevel (typed_vcat T a b))"},
      {"T[a;; b]", "(toplevel (typed_ncat-2 T a b))"},
      {"T[a b; c d]", "(toplevel (typed_vcat T (row a b) (row c d)))"},
      {"{a b}", "(toplevel (bracescat (row a b)))"},
      {"{a; b}", "(toplevel (bracescat a b))"},
      {"{a b; c d}", "(toplevel (bracescat (row a b) (row c d)))"},
      {"{a;; b}", "(toplevel (bracescat (nrow-2 a b)))"},
      {"{;;}", "(toplevel (bracescat (nrow-2)))"},
      {"{;}", "(toplevel (bracescat (nrow-1)))"},
  };
  for (const Case& c : cases) check(c);
}

// `=`, `in` and the sign ∈ (\xE2\x88\x88) all become `in`. Bindings joined by a comma share one
// `iteration`, while a further `for` adds another. A `filter` wraps just the iteration before its
// `if`, so two filtered loops give two filters side by side.
TEST(SexprArrays, ComprehensionsAndGenerators) {
  const Case cases[] = {
      {"(x for x in xs)", "(toplevel (generator x (iteration (in x xs))))"},
      {"(x for x in xs if p)", "(toplevel (generator x (filter (iteration (in x xs)) p)))"},
      {"[x for x in xs]", "(toplevel (comprehension (generator x (iteration (in x xs)))))"},
      {"{x for x in xs}", "(toplevel (braces (generator x (iteration (in x xs)))))"},
      {"T[x for x in xs]", "(toplevel (typed_comprehension T (generator x (iteration (in x xs)))))"},
      {"[x\n for x in xs]", "(toplevel (comprehension (generator x (iteration (in x xs)))))"},
      {"[x for x = 1:2, y in b]",
       "(toplevel (comprehension (generator x (iteration (in x (call-i 1 : 2)) (in y b)))))"},
      {"[x for x \xE2\x88\x88 xs]", "(toplevel (comprehension (generator x (iteration (in x xs)))))"},
      {"[x for x in a for y in b]",
       "(toplevel (comprehension (generator x (iteration (in x a)) (iteration (in y b)))))"},
      {"[x for x in a if p for y in b if q]",
       "(toplevel (comprehension (generator x (filter (iteration (in x a)) p) (filter (iteration (in y b)) q))))"},
      {"[x for outer x in y]", "(toplevel (comprehension (generator x (iteration (in (outer x) y)))))"},
      {"[(x)for x in xs]", "(toplevel (comprehension (generator x (error-t) (iteration (in x xs)))))"},
      {"f(x for x in y)", "(toplevel (call f (generator x (iteration (in x y)))))"},
      {"f(a=1 for a in b)", "(toplevel (call f (generator (= a 1) (iteration (in a b)))))"},
      {"sum(x for x in y; dims=1)",
       "(toplevel (call sum (generator x (iteration (in x y))) (parameters (= dims 1))))"},
  };
  for (const Case& c : cases) check(c);
}
