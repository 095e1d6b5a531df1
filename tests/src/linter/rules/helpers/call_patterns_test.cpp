/*
 * Checks the matchers that recognise a call by callee and argument count, and the tests that tell
 * real calls from the heads of function definitions. Sources are parsed into Snippets and the
 * wanted node is picked by kind and exact text, so the same text `f(x)` can be judged in different
 * surroundings. The matchers return an optional, whose contents are checked only after a match.
 * The definition tests return a plain yes or no.
 */
#include "linter/rules/call_patterns.hpp"

#include <gtest/gtest.h>

#include "snippet.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using testing::Snippet;

struct MatchCase {
  const char* source;
  const char* call;  // the text of the CALL_EXPR
  // The number of positional arguments asked for, which in the rejecting rows need not be the
  // number written.
  size_t count;
  bool expected;
};

TEST(CallPatterns, MatchCall) {
  // `sort(xs...)` asks for 0 because a splat is not listed as a positional argument; a matcher
  // comparing only the list's length would accept it. `sort(x) = 0` and `sort(x) == sort(y)`
  // differ only in the operator, and only the first makes `sort(x)` a method head.
  const MatchCase cases[] = {
      {"sort(xs)\n", "sort(xs)", 1, true},
      {"sort(xs, ys)\n", "sort(xs, ys)", 2, true},
      {"sort(xs, ys)\n", "sort(xs, ys)", 1, false},
      {"sort(xs; rev = true)\n", "sort(xs; rev = true)", 1, false},
      {"sort(xs, by = f)\n", "sort(xs, by = f)", 1, false},
      {"sort(xs; rev)\n", "sort(xs; rev)", 1, false},
      {"sort(xs...)\n", "sort(xs...)", 0, false},
      {"sort(xs) do x\n    x\nend\n", "sort(xs)", 1, false},
      // Only a plain name of exactly that text is the callee.
      {"Base.sort(xs)\n", "Base.sort(xs)", 1, false},
      {"(sort)(xs)\n", "(sort)(xs)", 1, false},
      {"var\"sort\"(xs)\n", "var\"sort\"(xs)", 1, false},
      {"sorted(xs)\n", "sorted(xs)", 1, false},
      // Method heads look like calls and are none.
      {"sort(x) = 0\n", "sort(x)", 1, false},
      {"function sort(x) end\n", "sort(x)", 1, false},
      {"y = sort(x)\n", "sort(x)", 1, true},
      {"sort(x) == sort(y)\n", "sort(x)", 1, true},
  };
  for (const MatchCase& c : cases) {
    Snippet snippet(c.source);
    syntax::SyntaxNode call = snippet.node(SyntaxKind::CALL_EXPR, c.call);
    ASSERT_TRUE(call) << c.source;
    std::optional<MatchedCall> matched = match_call(call, "sort", c.count);
    EXPECT_EQ(matched.has_value(), c.expected) << c.source;
    if (matched) {
      ASSERT_EQ(matched->positional.size(), c.count);
      // The match must hold the very node passed in, not just one with equal text.
      EXPECT_EQ(matched->call.syntax(), call);
    }
  }
  // Not a call at all: one kind test.
  Snippet plain("sort\n");
  // The root of the snippet is passed, not the name in it, so the kind alone decides.
  EXPECT_FALSE(as_call_to(plain.parsed.root, "sort"));
}

TEST(CallPatterns, MatchDotCall) {
  struct Case {
    const char* source;
    size_t count;
    const char* callee;  // null when there is no match
  };
  // Unlike match_call, no name is asked for: the callee may be a lambda in parentheses or a
  // qualified name, and its text is returned as written.
  const Case cases[] = {
      {"abs.(xs)\n", 1, "abs"},         {"(x -> 2x).(xs)\n", 1, "(x -> 2x)"}, {"Base.abs.(xs)\n", 1, "Base.abs"},
      {"hypot.(xs, ys)\n", 1, nullptr}, {"abs.(xs; k = 1)\n", 1, nullptr},    {"abs.(xs...)\n", 1, nullptr},
  };
  for (const Case& c : cases) {
    Snippet snippet(c.source);
    std::string text(c.source);
    // Drops the final newline, since the node's text ends before it and the lookup compares whole
    // texts.
    text.pop_back();
    syntax::SyntaxNode node = snippet.node(SyntaxKind::DOT_CALL_EXPR, text);
    ASSERT_TRUE(node) << c.source;
    std::optional<MatchedDotCall> matched = match_dot_call(node, c.count);
    // Must stop the test on a mismatch: an unexpected match would otherwise compare its text with
    // a null callee below.
    ASSERT_EQ(matched.has_value(), c.callee != nullptr) << c.source;
    if (matched) {
      EXPECT_EQ(matched->callee.syntax().text(), c.callee);
      EXPECT_EQ(matched->node, node);
    }
  }
  // The broadcast operator form is no dot call.
  Snippet binary("xs .+ 1\n");
  // The operator has two operands, so asking for 2 makes sure the node is rejected for its kind
  // and not for its count.
  EXPECT_FALSE(match_dot_call(binary.node(SyntaxKind::BINARY_EXPR, "xs .+ 1"), 2));
}

TEST(CallPatterns, IsDefinitionSignature) {
  // The call may sit under a return type, a `where`, or both: in `f(x)::T where T = x` each
  // wrapper has to be climbed to reach the assignment.
  const std::pair<const char*, const char*> signatures[] = {
      {"f(x) = x\n", "f(x)"},
      {"f(x)::Int = x\n", "f(x)"},
      {"f(x) where T = x\n", "f(x)"},
      {"f(x)::T where T = x\n", "f(x)"},
      {"function f(x) end\n", "f(x)"},
      {"function f(x)::Vector{T} where T end\n", "f(x)"},
      // Everything in the head is, the return type's call too.
      {"function g(x)::h(T) end\n", "h(T)"},
  };
  for (const auto& [source, call] : signatures) {
    Snippet snippet(source);
    syntax::SyntaxNode node = snippet.node(SyntaxKind::CALL_EXPR, call);
    ASSERT_TRUE(node) << source;
    EXPECT_TRUE(is_definition_signature(node)) << source;
  }
  // Being left of `=` is not enough: in `g(f(x)) = 1` the signature is the outer call, and `f(x)`
  // is only inside its arguments. A call in a function's body is outside the head.
  const std::pair<const char*, const char*> calls[] = {
      {"y = f(x)\n", "f(x)"},
      {"f(x)\n", "f(x)"},
      {"g(f(x)) = 1\n", "f(x)"},
      {"y = f(x)::Int\n", "f(x)"},
      {"function g(x)\n    f(x)\nend\n", "f(x)"},
  };
  for (const auto& [source, call] : calls) {
    Snippet snippet(source);
    syntax::SyntaxNode node = snippet.node(SyntaxKind::CALL_EXPR, call);
    ASSERT_TRUE(node) << source;
    EXPECT_FALSE(is_definition_signature(node)) << source;
  }
}

TEST(CallPatterns, IsShortFunctionDef) {
  // The left side must be a call once `::` and `where` are peeled off. `x::Int = 1` leaves only a
  // name, `f.(x) = 1` a dot call, and `+=` defines nothing.
  const std::pair<const char*, bool> cases[] = {
      {"f(x) = x", true},  {"f(x)::Int = x", true}, {"f(x) where T = x", true}, {"f(x) += 1", false},
      {"x = f(y)", false}, {"x.y = 1", false},      {"f.(x) = 1", false},       {"x::Int = 1", false},
  };
  for (const auto& [source, expected] : cases) {
    Snippet snippet(std::string(source) + "\n");
    // The first child of the root is the statement itself, which is the node the question is
    // about.
    syntax::SyntaxNode node = snippet.parsed.root.first_child();
    ASSERT_TRUE(node) << source;
    EXPECT_EQ(is_short_function_def(node), expected) << source;
  }
  Snippet long_form("function f(x) end\n");
  EXPECT_FALSE(is_short_function_def(long_form.parsed.root.first_child()));
}

}  // namespace
}  // namespace quelm::linter::rules
