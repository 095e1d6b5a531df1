/*
 * Checks the helpers that read names, text and forms off a syntax tree, each on a node taken from
 * a short parsed snippet. Parsed holds the tree and its find picks the node, which goes to the
 * helper as it is or by its first or last child. Numbers in expected names are offsets into the
 * snippet, the end exclusive.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/summarize.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// The first node of the kind in preorder; the parse keeps the tree alive.
struct Parsed {
  explicit Parsed(std::string_view text) : root(syntax::parse_source(text).root) {}
  SyntaxNode find(SyntaxKind kind) const {
    // Preorder makes the outermost match win: in `f(x)(y) = 1` the first CALL_EXPR is the whole
    // `f(x)(y)`, not the inner `f(x)`.
    for (const SyntaxNode& node : root.descendants()) {
      if (node.kind() == kind) return node;
    }
    // GoogleTest's fatal assertions need a void function, so this records the failure and goes on
    // with the root as a stand-by result.
    ADD_FAILURE() << "no such node";
    return root;
  }
  SyntaxNode root;
};

TEST(SummaryExtractors, CollapsedTextFoldsEveryWhiteSpace) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"x = (1,\n\t  2)", "(1, 2)"},
      // No-break space, ideographic space and a line separator are white space too.
      {"x = (1,\u00a0\u3000 2,\u2028 3)", "(1, 2, 3)"},
      // Comments stay, with their own blanks collapsed.
      {"x = (1, #= a   b =#\n 2)", "(1, #= a b =# 2)"},
      // Inside strings too: the text is for display, not for evaluation.
      {"x = \"a   b\"", "\"a b\""},
  };
  for (const auto& [text, expected] : cases) {
    Parsed parsed(text);
    // The last child of an assignment is its right side, so `x = ` is not part of the text
    // compared.
    SyntaxNode value = parsed.find(SyntaxKind::ASSIGNMENT_EXPR).last_child();
    EXPECT_EQ(collapsed_text(value), expected) << text;
  }
}

TEST(SummaryExtractors, DefinitionNames) {
  struct Case {
    std::string_view text;
    std::optional<DefinitionName> expected;
  };
  using Path = std::vector<std::string>;
  const Case cases[] = {
      {"Base.show(io::IO, x) = 1", DefinitionName{"show", Path{"Base"}, 5, 9}},
      {"A.B.f(x) = 1", DefinitionName{"f", Path{"A", "B"}, 4, 5}},
      {"+(a, b) = 1", DefinitionName{"+", std::nullopt, 0, 1}},
      {"Foo{T}{S}(x) = 1", DefinitionName{"Foo", std::nullopt, 0, 3}},
      {"Base.Foo{T}(x) = 1", DefinitionName{"Foo", Path{"Base"}, 5, 8}},
      {"var\"a b\"(x) = 1", DefinitionName{"a b", std::nullopt, 0, 8}},
      {"Base.:+(a, b) = 1", std::nullopt},
      {"f(x)(y) = 1", std::nullopt},
  };
  for (const Case& c : cases) {
    Parsed parsed(c.text);
    EXPECT_EQ(definition_name_path(parsed.find(SyntaxKind::CALL_EXPR)), c.expected) << c.text;
  }
}

TEST(SummaryExtractors, AssignedNamesOfDestructuringTargets) {
  Parsed parsed("a, (b, c)::T, d... = x");
  std::vector<AssignedName> names;
  assigned_names(parsed.find(SyntaxKind::ASSIGNMENT_EXPR).first_child(), names);
  std::vector<AssignedName> expected = {{"a", 0, 1}, {"b", 4, 5}, {"c", 7, 8}, {"d", 14, 15}};
  EXPECT_EQ(names, expected);
  // A field access or an index binds nothing.
  Parsed other("x.y, z[1] = t");
  // Emptied first, or the four names found above would still be there for the check below.
  names.clear();
  assigned_names(other.find(SyntaxKind::ASSIGNMENT_EXPR).first_child(), names);
  EXPECT_TRUE(names.empty());
}

TEST(SummaryExtractors, HeadsAndForms) {
  Parsed bodyless("function f end");
  // With neither arguments nor a body, the head is the bare name `f` rather than a call.
  std::optional<SyntaxNode> head = signature_head(bodyless.find(SyntaxKind::FUNCTION_DEF));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->kind(), SyntaxKind::NAME);
  // The raw text of `var"..."`, escapes kept.
  EXPECT_EQ(identifier_text(Parsed(R"(var"a\nb" = 1)").find(SyntaxKind::NONSTANDARD_IDENTIFIER)), R"(a\nb)");
  EXPECT_TRUE(is_short_function_def(Parsed("f(x)::Int where T = 1").find(SyntaxKind::ASSIGNMENT_EXPR)));
  EXPECT_FALSE(is_short_function_def(Parsed("f.x = 1").find(SyntaxKind::ASSIGNMENT_EXPR)));
  // `+=` parses to ASSIGNMENT_EXPR too, so the node kind and a call on the left are not enough to
  // make a definition.
  EXPECT_FALSE(is_short_function_def(Parsed("f(x) += 1").find(SyntaxKind::ASSIGNMENT_EXPR)));
  EXPECT_TRUE(is_include_call(Parsed("include(path)").find(SyntaxKind::CALL_EXPR)));
  EXPECT_FALSE(is_include_call(Parsed("Base.include(\"a.jl\")").find(SyntaxKind::CALL_EXPR)));
  // The macro name `@Mod.m` holds two identifiers, and the last one names the macro.
  std::optional<SyntaxToken> last = last_ident_token(Parsed("@Mod.m x").find(SyntaxKind::MACRO_NAME));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->text(), "m");
}

}  // namespace
}  // namespace quelm::semantic
