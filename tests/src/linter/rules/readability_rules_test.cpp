// The readability rewrites on code that spans lines, which the one-line
// fixtures cannot show: a message quotes code only when the quote fits on
// one line and falls back to a fixed body otherwise, while the fix still
// carries the full text, line breaks and all.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../lint_fixture.hpp"

namespace quelm::linter::testing {
namespace {

struct RewriteCase {
  std::string_view rule;
  std::string_view source;
  // Empty when nothing is reported.
  std::string_view body;
  // Empty when the finding carries no fix.
  std::string_view fixed;
};

std::vector<RewriteCase> rewrite_cases() {
  return {
      {"length-zero", "a = length(f(x,\n           y)) == 0\n", "test `isempty` instead of comparing a `length` to `0`",
       "a = isempty(f(x,\n           y))\n"},
      {"length-zero", "a = 0 < length([1,\n    2])\n", "test `!isempty` instead of comparing a `length` to `0`",
       "a = !isempty([1,\n    2])\n"},
      // A file's own `isempty` is not the one the fix means.
      {"length-zero", "isempty(x) = false\na = length(xs) == 0\n",
       "test `isempty(xs)` instead of comparing `length(xs)` to `0`", ""},
      {"redundant-boolean", "a = isapprox(x,\n             y) == true\n",
       "comparing to `true` is redundant: use the operand itself", "a = isapprox(x,\n             y)\n"},
      {"redundant-boolean", "a = isapprox(x,\n             y) == false\n",
       "comparing to `false` is redundant: use its negation", "a = !isapprox(x,\n             y)\n"},
      {"redundant-boolean", "a = f(x,\n      y) ? true : false\n", "this conditional just yields its test",
       "a = f(x,\n      y)\n"},
      {"redundant-boolean", "a = (p ||\n     q) ? false : true\n",
       "this conditional just yields the negation of its test", "a = !(p ||\n     q)\n"},
      {"test-isa-call", "using Test\n@test isa(f(x,\n        y), Int)\n",
       "write `value isa Type` instead of calling `isa`", "using Test\n@test f(x,\n        y) isa Int\n"},
      // Only the real `@test` of a visible Test load.
      {"test-isa-call", "@test isa(x, Int)\n", "", ""},
      {"string-boundary", "a = occursin(r\"^ab\", f(x,\n    y))\n",
       "test the boundary with `startswith` instead of matching an anchored regex",
       "a = startswith(f(x,\n    y), \"ab\")\n"},
      {"string-boundary", "startswith(s, p) = false\na = occursin(r\"^ab\", s)\n",
       "test `startswith(s, \"ab\")` instead of matching the anchored regex `r\"^ab\"`", ""},
      {"comparison-negation", "y = !(a ==\n      b)\n", "write the comparison directly: `!(a == b)` is `a != b`",
       "y = a !=\n      b\n"},
      // The inner block moves out one level: its body one level in, one
      // `end` under the `if`; continuation lines keep their alignment.
      {"unnecessary-nesting", "if isopen(io)\n    if !eof(io)\n        read(io)\n    end\nend\n",
       "this `if` only guards another `if`: write `if isopen(io) && !eof(io)`",
       "if isopen(io) && !eof(io)\n    read(io)\nend\n"},
      {"unnecessary-nesting", "if f(a,\n     b)\n    if c\n        x\n    end\nend\n",
       "this `if` only guards another `if`: merge the two tests with `&&`", "if f(a,\n     b) && c\n    x\nend\n"},
      {"unnecessary-nesting",
       "function f(a, b)\n    if a\n        if b\n            g(1,\n              2)\n\n            # note\n"
       "            for i in 1:2\n                h(i)\n            end\n        end\n    end\nend\n",
       "this `if` only guards another `if`: write `if a && b`",
       "function f(a, b)\n    if a && b\n        g(1,\n          2)\n\n        # note\n        for i in 1:2\n"
       "            h(i)\n        end\n    end\nend\n"},
      // The outer indentation is that of the line the `if` is on; tabs move
      // as blanks do.
      {"unnecessary-nesting", "z = if a\n    if b\n        1\n    end\nend\n",
       "this `if` only guards another `if`: write `if a && b`", "z = if a && b\n    1\nend\n"},
      {"unnecessary-nesting", "\tif a\n\t\tif b\n\t\t\t1\n\t\tend\n\tend\n",
       "this `if` only guards another `if`: write `if a && b`", "\tif a && b\n\t\t1\n\tend\n"},
      // A string's lines are its value and stay as they are.
      {"unnecessary-nesting",
       "if a\n    if b\n        s = \"one\n        two\"\n        t = `x\n        y`\n    end\nend\n",
       "this `if` only guards another `if`: write `if a && b`",
       "if a && b\n    s = \"one\n        two\"\n    t = `x\n        y`\nend\n"},
      // An inner `if` that does not begin its line, or is not indented past
      // the outer one, keeps the text as it stands.
      {"unnecessary-nesting", "if a; if b\n        x\n    end\nend\n",
       "this `if` only guards another `if`: write `if a && b`", "if a && b\n        x\n    end\n"},
      {"unnecessary-nesting", "if a\nif b\n    x\nend\nend\n", "this `if` only guards another `if`: write `if a && b`",
       "if a && b\n    x\nend\n"},
      {"unnecessary-nesting", "if a\n    # why\n    if b\n        x\n    end\nend\n",
       "this `if` only guards another `if`: write `if a && b`", ""},
      {"unnecessary-nesting", "if a\n    if b\n        x\n    end # done\nend\n",
       "this `if` only guards another `if`: write `if a && b`", ""},
  };
}

TEST(ReadabilityRules, QuoteOneLineCodeAndFixWithTheFullText) {
  for (const RewriteCase& c : rewrite_cases()) {
    SCOPED_TRACE(std::string(c.rule) + ": " + std::string(c.source));
    FixtureSetup setup;
    setup.select = {std::string(c.rule)};
    std::vector<Diagnostic> found = lint_fixture("case.jl", c.source, setup);
    if (c.body.empty()) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message.body, c.body);
    if (c.fixed.empty()) {
      EXPECT_TRUE(found[0].fixes.empty());
    } else {
      EXPECT_EQ(apply_all_fixes(c.source, found), c.fixed);
    }
  }
}

}  // namespace
}  // namespace quelm::linter::testing
