#include "semantic/test_macro.hpp"

#include <string_view>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

struct TestMacroCase {
  std::string_view text;  // the last top-level statement is the call asked about
  std::string_view name;
  bool expected;
};

// clang-format off
const TestMacroCase TEST_MACRO_CASES[] = {
    {"using Test\n@test f(1) == 2", "test", true},
    {"using Test\n@test f(1) == 2", "testset", false},
    {"using Test: @test as @check\n@check x", "test", true},
    {"using Test: @test\n@test_throws E f()", "test", false},
    // The finished model holds what comes later: a local macro of the name, an import after the call.
    {"using Test\nmacro test(e) end\n@test x", "test", false},
    {"@test x\nusing Test", "test", false},
    // A relative import is another package's `Test`.
    {"using ..Test\n@test x", "test", false},
    {"import Test\n@Test.test x", "test", true},
    {"Test = 1\n@Test.test x", "test", false},
};
// clang-format on

TEST(IsTestMacro, AsksAFinishedModel) {
  for (const TestMacroCase& test : TEST_MACRO_CASES) {
    SCOPED_TRACE(test.text);
    syntax::SyntaxNode root = syntax::parse_source(test.text).root;
    SemanticModel model = build_semantic_model(root);
    EXPECT_EQ(is_test_macro(model, root.last_child(), 0, test.name), test.expected);
  }
}

}  // namespace
}  // namespace quelm::semantic
