/*
 * Projects macro calls from hand-built trees with no parse errors, covering names that are absent
 * or incomplete: a call without a MACRO_NAME gets `@?`, and a `$` with nothing after it still
 * gives a `($ )` list with an empty operand.
 */
#include <gtest/gtest.h>

#include "sexpr/sexpr.hpp"
#include "sexpr_check.hpp"
#include "support/synthetic_tree.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace sexpr_test;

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
