#include "linter/rules/test_context.hpp"

#include <gtest/gtest.h>

#include "snippet.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using testing::Snippet;

struct AssertedCase {
  const char* source;
  const char* asserted;  // null when the call asserts nothing known
};

// The first MACRO_CALL of the snippet, in preorder.
syntax::SyntaxNode first_macro_call(const Snippet& snippet) {
  for (const auto& event : snippet.parsed.root.preorder())
    if (event.kind == tree::WalkKind::Enter && event.item.kind() == SyntaxKind::MACRO_CALL) return event.item;
  return {};
}

TEST(TestContext, AssertedTestExpression) {
  const AssertedCase cases[] = {
      {"using Test\n@test x == nothing\n", "x == nothing"},
      {"using Test\n@test(x == nothing)\n", "x == nothing"},
      // With a space the parentheses are part of the asserted expression.
      {"using Test\n@test (x == nothing)\n", "(x == nothing)"},
      {"using Test\nTest.@test x\n", "x"},
      {"import Test\nTest.@test x\n", "x"},
      {"using Test: @test\n@test x\n", "x"},
      {"using Test\nfunction f()\n    @test g(x)\nend\n", "g(x)"},
      // Options after the assertion.
      {"using Test\n@test isapprox(a, b) atol = 1e-8\n", "isapprox(a, b)"},
      {"using Test\n@test isapprox(a, b) atol = 1e-8 rtol = 0\n", "isapprox(a, b)"},
      {"using Test\n@test(x == 1, broken = true)\n", "x == 1"},
      {"using Test\n@test(x == 1; broken = true)\n", "x == 1"},
      // Two assertions, or none.
      {"using Test\n@test a b\n", nullptr},
      {"using Test\n@test a atol = 1 b\n", nullptr},
      {"using Test\n@test(a, b)\n", nullptr},
      {"using Test\n@test\n", nullptr},
      {"using Test\n@test()\n", nullptr},
      // Other macros.
      {"using Test\n@testset \"name\" begin\nend\n", nullptr},
      {"using Test\n@assert x == 1\n", nullptr},
      // Not Test's `@test`.
      {"@test x\n", nullptr},
      {"using Test\nmacro test(e)\n    e\nend\n@test x\n", nullptr},
      {"using Test\nq = :(@test x)\n", nullptr},
      {"@test x\nusing Test\n", nullptr},
      {"using .Test\n@test x\n", nullptr},
      // A renamed `@test` and the macro named through its module.
      {"using Test: @test as @check\n@check x\n", "x"},
      {"import Test\n@Test.test x\n", "x"},
      {"using Test\n@test(broken = true, x)\n", "x"},
  };
  for (const AssertedCase& c : cases) {
    Snippet snippet(c.source);
    syntax::SyntaxNode call = first_macro_call(snippet);
    ASSERT_TRUE(call) << c.source;
    std::optional<syntax::Expr> asserted = asserted_test_expression(call, snippet.context);
    if (c.asserted == nullptr)
      EXPECT_FALSE(asserted) << c.source;
    else if (!asserted)
      ADD_FAILURE() << c.source;
    else
      EXPECT_EQ(asserted->syntax().text(), c.asserted) << c.source;
    // The immutable candidate is what an assertion, when there is one, is.
    if (asserted) {
      EXPECT_EQ(asserted_candidate(call), &asserted->syntax().green()) << c.source;
    }
  }
}

TEST(TestContext, OnlyAMacroCallAssertsAnything) {
  Snippet snippet("using Test\ntest(x == 1)\n");
  EXPECT_FALSE(asserted_test_expression(snippet.node(SyntaxKind::CALL_EXPR, "test(x == 1)"), snippet.context));
}

}  // namespace
}  // namespace quelm::linter::rules
