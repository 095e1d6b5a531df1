#include "linter/rules/rule_support.hpp"

#include <string_view>

#include <gtest/gtest.h>

#include "snippet.hpp"

namespace quelm::linter::rules {
namespace {

struct EnclosedCase {
  const char* source;
  const char* part;  // the first occurrence of this text is asked about
  bool enclosed;
};

// The macro call test descends the immutable tree as node_covering does;
// each answer is checked against the climb from node_covering's node.
TEST(RuleSupport, MacroCallEncloses) {
  const EnclosedCase cases[] = {
      {"@inline f(x) = x\n", "f(x)", true},
      {"@inline f(x) = x\n", "x", true},
      {"@m(a, b)\n", "b", true},
      {"@m begin\n    g(y)\nend\n", "g(y)", true},
      // The macro's own name, and code beside the call.
      {"@inline f(x) = x\n", "@inline", false},
      {"Base.@inline f(x) = x\n", "Base", false},
      {"g(y)\n@m z\n", "g(y)", false},
      // The whole call is not inside itself.
      {"@m z\n", "@m z", false},
      {"", "", false},
  };
  for (const EnclosedCase& c : cases) {
    testing::Snippet snippet(c.source);
    std::string_view source(c.source);
    uint32_t start = static_cast<uint32_t>(source.find(c.part));
    uint32_t end = start + static_cast<uint32_t>(std::string_view(c.part).size());
    EXPECT_EQ(macro_call_encloses(snippet.parsed.root, start, end), c.enclosed) << c.source << " / " << c.part;
    bool climbed = false;
    syntax::SyntaxNode node = node_covering(snippet.parsed.root, start, end);
    for (syntax::SyntaxNode parent = node.parent(); parent; node = parent, parent = parent.parent())
      climbed =
          climbed || (parent.kind() == syntax::SyntaxKind::MACRO_CALL && node.kind() != syntax::SyntaxKind::MACRO_NAME);
    EXPECT_EQ(climbed, c.enclosed) << c.source << " / " << c.part;
  }
}

TEST(RuleSupport, OperatorKindIsTheFirstOperatorToken) {
  testing::Snippet snippet("a == b\n!x\nf(x)\n");
  EXPECT_EQ(operator_kind(snippet.node(syntax::SyntaxKind::BINARY_EXPR, "a == b")), syntax::SyntaxKind::EQ_EQ);
  EXPECT_EQ(operator_kind(snippet.node(syntax::SyntaxKind::UNARY_EXPR, "!x")), syntax::SyntaxKind::BANG);
  EXPECT_FALSE(operator_kind(snippet.node(syntax::SyntaxKind::CALL_EXPR, "f(x)")));
}

}  // namespace
}  // namespace quelm::linter::rules
