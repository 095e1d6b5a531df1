#include <map>
#include <string>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"
#include "syntax/tree_check.hpp"

using namespace quelm::syntax;

namespace {

using Counts = std::map<int, long>;

// How many nodes of each kind the tree holds, and its tokens (under -1).
Counts kind_counts(const SyntaxNode& root) {
  Counts counts;
  for (const SyntaxNode& node : root.descendants()) ++counts[static_cast<int>(node.kind())];
  for ([[maybe_unused]] const SyntaxToken& token : root.tokens()) ++counts[-1];
  return counts;
}

// `context` with every `#` replaced by `units` copies of `unit`.
std::string fill(std::string_view context, std::string_view unit, size_t units) {
  std::string body;
  for (size_t i = 0; i < units; ++i) body += unit;
  std::string text;
  for (char c : context) {
    if (c == '#') {
      text += body;
    } else {
      text += c;
    }
  }
  return text;
}

// The node and token counts of `context` with `units` statements, from those
// of none and of one: each statement adds the same nodes.
Counts expected_counts(const char* context, const char* unit, size_t units) {
  Counts none = kind_counts(parse_source(fill(context, unit, 0)).root);
  Counts one = kind_counts(parse_source(fill(context, unit, 1)).root);
  Counts expected = none;
  for (const auto& [kind, count] : one) expected[kind] += static_cast<long>(units) * (count - none[kind]);
  std::erase_if(expected, [](const auto& entry) { return entry.second == 0; });
  return expected;
}

}  // namespace

// A long statement list is kept in stretches apart from the events around
// it: the tree is the same as if it were one, docstrings included where a
// stretch ends between a string and what it documents, in nested blocks and
// inside brackets the parser looks at more than once.
TEST(LongBlock, TreeGrowsByTheSameNodesPerStatement) {
  constexpr size_t UNITS = 3000;
  const char* contexts[] = {
      "module A\n#end\n",     "module A\nmodule B\n#end\n#end\n",
      "function g()\n#end\n", "@testset \"t\" begin\n#end\n",
      "f(begin\n#end)\n",     "[begin\n#end, 1]\n",
      "x = let\n#end + 1\n",
  };
  const char* units[] = {
      "\"doc\"\nh(x) = x\n",
      "\"\"\"doc\"\"\"\nfunction h(x, y)\n    z = x + y * 2\n    return z\nend\n\n",
      "if a\n    \"doc\"\n    h(x) = x\nelse\n    b; c\nend\n",
  };
  for (const char* context : contexts) {
    for (const char* unit : units) {
      SCOPED_TRACE(std::string(context) + " with " + unit);
      std::string text = fill(context, unit, UNITS);
      ParseResult result = parse_source(text);
      ASSERT_EQ(result.root.text(), text);
      EXPECT_TRUE(result.errors.empty());
      EXPECT_EQ(describe(check_tree(result.root, text)), "");
      EXPECT_EQ(kind_counts(result.root), expected_counts(context, unit, UNITS));
    }
  }
}

// A text whose tokens take many megabytes: the builder hands their memory
// back as it passes them, and the tree still reads every token right, at the
// top level and in a module, docstrings included.
TEST(LongBlock, LargeTextBuildsTheSameTreePerStatement) {
  constexpr size_t UNITS = 60000;  // about 6 MB, over 1.5 million tokens
  const char* unit = "\"doc\"\nh(x, y) = x + y * 2  # note\n";
  for (const char* context : {"#", "module A\n#end\n"}) {
    SCOPED_TRACE(context);
    std::string text = fill(context, unit, UNITS);
    ParseResult result = parse_source(text);
    ASSERT_EQ(result.root.text(), text);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(kind_counts(result.root), expected_counts(context, unit, UNITS));
  }
}
