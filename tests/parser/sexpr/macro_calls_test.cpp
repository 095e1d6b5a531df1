/*
 * Pins the text written for macro calls: how the argument style shapes the list, how qualified
 * names are rebuilt, and which marks malformed names receive. Source rows are parsed and projected
 * with the parser's errors through check, and the last test projects hand-built trees with no
 * errors. The recurring rule is that the @ ends up on the last part of the name, wherever the
 * source put it.
 */
#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "syntax/parse.hpp"
#include "synthetic_tree.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

// A parenthesis touching the name makes the call macrocall-p, with a further "-," after a trailing
// comma. With a space in between, (a, b) is a single tuple argument of a plain macrocall.
TEST(SexprMacroCalls, ArgumentForms) {
  // Unparenthesised commas also form one tuple argument. After @doc "t" the definition on the next
  // line is taken in as the second argument. Inside brackets the macro takes the elements that
  // follow it, so [a @m b] has two columns and not three.
  const Case cases[] = {
      {"@m x y", "(toplevel (macrocall @m x y))"},
      {"@m", "(toplevel (macrocall @m))"},
      {"@m(x, y)", "(toplevel (macrocall-p @m x y))"},
      {"@m(x,)", "(toplevel (macrocall-p-, @m x))"},
      {"@m()", "(toplevel (macrocall-p @m))"},
      {"@m(a; k=1)", "(toplevel (macrocall-p @m a (parameters (= k 1))))"},
      {"@m(a", "(toplevel (macrocall-p @m a (error-t)))"},
      {"@m (a, b)", "(toplevel (macrocall @m (tuple-p a b)))"},
      {"@m[1, 2]", "(toplevel (macrocall @m (vect 1 2)))"},
      {"@m a, b", "(toplevel (macrocall @m (tuple a b)))"},
      {"@doc \"t\"\nf(x) = 1", "(toplevel (macrocall @doc (string \"t\") (function-= (call f x) 1)))"},
      {"[a @m b]", "(toplevel (hcat a (macrocall @m b)))"},
  };
  for (const Case& c : cases) check(c);
}

// Qualifiers nest to the left: @A.B.m gives (. (. A B) @m), and @A.m and A.@m give the same text.
TEST(SexprMacroCalls, Names) {
  // A sigil followed by a space names the macro ".", just as @. does. For var names the sigil goes
  // inside the list, as (var @x y).
  const Case cases[] = {
      {"@. x", "(toplevel (macrocall @. x))"},
      {"@ x", "(toplevel (macrocall @. x))"},
      {"@+ x", "(toplevel (macrocall @+ x))"},
      {"@end", "(toplevel (macrocall @end))"},
      {"@(m) x", "(toplevel (macrocall @m x))"},
      {"@A.B.m x", "(toplevel (macrocall (. (. A B) @m) x))"},
      {"@A.m", "(toplevel (macrocall (. A @m)))"},
      {"A.@m", "(toplevel (macrocall (. A @m)))"},
      {"A.B.@m", "(toplevel (macrocall (. (. A B) @m)))"},
      {"Base.@time f(x)", "(toplevel (macrocall (. Base @time) (call f x)))"},
      {"$x.@m", "(toplevel (macrocall (. ($ x) @m)))"},
      {"@var\"x y\" 1", "(toplevel (macrocall (var @x y) 1))"},
      {"A.@var\"x\" y", "(toplevel (macrocall (. A (var @x)) y))"},
      {"@A.$x.y z", "(toplevel (macrocall (. (. A ($ x)) @y) z))"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SexprMacroCalls, ErrorMarks) {
  const Case cases[] = {
      // invalid qualified names: an interpolated last part, a sigil after a dot
      {"@A.$x y", "(toplevel (macrocall (. A (error x)) y))"},
      {"@A.@m y", "(toplevel (macrocall (. A (error-t) @m) y))"},
      {"@A.@b.c d", "(toplevel (macrocall (. (. A (error-t) b) (error-t) @c) d))"},
      // misplaced sigil: the words after it hang off the qualifier
      {"A.@b.c x", "(toplevel (macrocall (. (. A b) (error-t) @c) x))"},
      {"A.@b.c.d x", "(toplevel (macrocall (. (. (. A b) (error-t) c) (error-t) @d) x))"},
      // a bracket as the name
      {"@[1] x", "(toplevel (macrocall (error (vect 1)) x))"},
      // broadcast call on a macro name
      {"@m.(x)", "(toplevel (macrocall (dotcall @m (error-t) x)))"},
      {"@m.(x, y)", "(toplevel (macrocall (dotcall @m (error-t) x y)))"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SexprMacroCalls, ShapesTheParserBuildsRarely) {
  const Case cases[] = {
      {"(ROOT (MACRO_CALL (NAME IDENT:x)))", "(toplevel (macrocall @? x))"},
      {"(ROOT (MACRO_CALL (MACRO_NAME AT:@ DOT:.)))", "(toplevel (macrocall @.))"},
      {"(ROOT (MACRO_CALL (MACRO_NAME AT:@ IDENT:A DOT:. DOLLAR:$)))", "(toplevel (macrocall (. A ($ ))))"},
      {"(ROOT (MACRO_CALL (MACRO_NAME AT:@ IDENT:A DOT:. AT:@ IDENT:b DOT:. IDENT:c)))",
       "(toplevel (macrocall (. (. A b) @c)))"},
      // a name reached on its own is not projected
      {"(ROOT (MACRO_NAME AT:@ IDENT:m))", "(toplevel (unsupported MACRO_NAME))"},
  };
  for (const Case& c : cases) EXPECT_EQ(sexpr::to_sexpr(synthetic::tree(c.source), {}), c.sexpr) << c.source;
}
