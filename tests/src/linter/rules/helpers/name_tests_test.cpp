#include "linter/rules/name_tests.hpp"

#include <gtest/gtest.h>

#include "snippet.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using testing::Snippet;

struct CallCase {
  const char* source;
  const char* call;  // the text of the CALL_EXPR asked about
  bool expected;
};

TEST(NameTests, CallsBaseFunction) {
  const CallCase cases[] = {
      {"length(x)\n", "length(x)", true},
      {"println(length(x))\n", "length(x)", true},
      // The file's own meanings of the name win.
      {"function f(x)\n    length = 3\n    length(x)\nend\n", "length(x)", false},
      {"function length(v::MyVec) end\nlength(y)\n", "length(y)", false},
      {"using Base: length\nlength(x)\n", "length(x)", false},
      // Only a plain name is a callee that can be confirmed.
      {"Base.length(x)\n", "Base.length(x)", false},
      {"(length)(x)\n", "(length)(x)", false},
      {"no_such_function(x)\n", "no_such_function(x)", false},
      // Macro arguments and quoted code may mean anything.
      {"@show length(x)\n", "length(x)", false},
      {"q = :(length(x))\n", "length(x)", false},
      {"q = quote\n    length(x)\nend\n", "length(x)", false},
      // An unresolvable whole-module using might bring its own `length`.
      {"using NotHarvested\nlength(x)\n", "length(x)", false},
      // So might an included file.
      {"include(\"other.jl\")\nlength(x)\n", "length(x)", false},
  };
  for (const CallCase& c : cases) {
    Snippet snippet(c.source);
    syntax::SyntaxNode call = snippet.node(SyntaxKind::CALL_EXPR, c.call);
    ASSERT_TRUE(call) << c.source;
    EXPECT_EQ(calls_base_function(snippet.context, call), c.expected) << c.source;
  }
}

TEST(NameTests, NoResolveContextAnswersNo) {
  Snippet snippet("length(x)\n", testing::unavailable_library());
  EXPECT_FALSE(calls_base_function(snippet.context, snippet.node(SyntaxKind::CALL_EXPR, "length(x)")));
  EXPECT_FALSE(resolves_to_base(snippet.context, *snippet.ident("length")));
  EXPECT_FALSE(resolves_to_own_binding(snippet.context, *snippet.ident("x")));
  EXPECT_EQ(lookup_base_export(snippet.context, "length"), std::nullopt);
  EXPECT_FALSE(fix_name_is_base(snippet.context, "length", snippet.parsed.root));
}

TEST(NameTests, ResolvesToBaseNeedsARecordedPlainReference) {
  // `nothing` is read as a name; the keyword-like `true` and a macro name are not.
  Snippet snippet("y = nothing\n@time f(y)\nz = x.length\n");
  EXPECT_TRUE(resolves_to_base(snippet.context, *snippet.ident("nothing")));
  EXPECT_FALSE(resolves_to_base(snippet.context, *snippet.ident("time")));
  // A field name is no reference of its own.
  EXPECT_FALSE(resolves_to_base(snippet.context, *snippet.ident("length")));
  // A binding's own declaration is no reference either.
  EXPECT_FALSE(resolves_to_base(snippet.context, *snippet.ident("y")));
}

// Names need not be complete: the question is about the file's own bindings.
TEST(NameTests, ResolvesToOwnBinding) {
  struct Case {
    const char* source;
    const char* name;
    int occurrence;
    bool expected;
  };
  const Case cases[] = {
      {"function f(x)\n    x + 1\nend\n", "x", 1, true},
      {"function f(x)\n    x + 1\nend\n", "x", 0, false},  // the declaration
      {"function f()\n    y = 2\n    y\nend\n", "y", 1, true},
      {"using NotHarvested\nfunction f(x)\n    x\nend\n", "x", 1, true},
      {"using M: g\ng(1)\n", "g", 1, false},
      {"import M\nM.g(1)\n", "M", 1, false},
      {"length(1)\n", "length", 0, false},
      {"function f(x)\n    @show x\nend\n", "x", 1, false},
  };
  for (const Case& c : cases) {
    Snippet snippet(c.source);
    std::optional<syntax::SyntaxToken> token = snippet.ident(c.name, c.occurrence);
    ASSERT_TRUE(token) << c.source;
    EXPECT_EQ(resolves_to_own_binding(snippet.context, *token), c.expected) << c.source;
  }
}

TEST(NameTests, LookupBaseExportIgnoresTheFile) {
  Snippet snippet("using NotHarvested\nlength = 3\n");
  EXPECT_EQ(lookup_base_export(snippet.context, "length"), "Base");
  EXPECT_EQ(lookup_base_export(snippet.context, "no_such_name"), std::nullopt);
}

TEST(NameTests, ReferenceAtRangeIsExact) {
  Snippet snippet("x = 1\ny = x + x\n");
  auto second_x = static_cast<uint32_t>(snippet.parsed.source.find("x +"));
  const semantic::Reference* found = reference_at_range(snippet.context, second_x, second_x + 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->start, second_x);
  EXPECT_EQ(found->name.view(), "x");
  EXPECT_EQ(reference_at_range(snippet.context, second_x, second_x + 2), nullptr);
}

// The guard asks at the start of the replaced node, so a binding made later
// in the file does not count but a function of the file does.
TEST(NameTests, FixNameIsBase) {
  struct Case {
    const char* source;
    const char* replaced;  // a CALL_EXPR
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"g(1:length(x))\n", "g(1:length(x))", "eachindex", true},
      {"eachindex(v) = 1\ng(1:length(x))\n", "g(1:length(x))", "eachindex", false},
      {"function f(x)\n    axes = 2\n    g(1:length(x))\nend\n", "g(1:length(x))", "axes", false},
      {"using NotHarvested\ng(1:length(x))\n", "g(1:length(x))", "eachindex", false},
      {"g(1:length(x))\n", "g(1:length(x))", "no_such_name", false},
      // A macro of Base does not pass as the function name.
      {"g(1:length(x))\n", "g(1:length(x))", "show", true},
      {"g(1:length(x))\n", "g(1:length(x))", "@show", false},
  };
  for (const Case& c : cases) {
    Snippet snippet(c.source);
    syntax::SyntaxNode replaced = snippet.node(SyntaxKind::CALL_EXPR, c.replaced);
    ASSERT_TRUE(replaced) << c.source;
    EXPECT_EQ(fix_name_is_base(snippet.context, c.name, replaced), c.expected) << c.source << " " << c.name;
  }
}

}  // namespace
}  // namespace quelm::linter::rules
