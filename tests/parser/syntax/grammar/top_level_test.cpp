#include <gtest/gtest.h>

#include "grammar_check.hpp"

namespace {

const GrammarCase TOP_LEVEL_CASES[] = {
    {"", "", ""},
    {"  \n# c\n", R"~("  " "\n" "# c" "\n")~", ""},
    {"x = 1; y = 2",
     R"~(TOPLEVEL_SEMICOLON[ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]] ";" " " ASSIGNMENT_EXPR[NAME["y"] " " "=" " " LITERAL["2"]]])~",
     ""},
    {"x = 1;", R"~(TOPLEVEL_SEMICOLON[ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]] ";"])~", ""},
    // A `;` inside brackets is no top-level separator.
    {"f(a; b)", R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["a"]] PARAMETERS[";" " " ARG[NAME["b"]]] ")"]])~", ""},
    // Comments after a statement belong to ROOT.
    {"x = 1  # note\ny", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]] "  " "# note" "\n" NAME["y"])~", ""},
    {")", R"~(ERROR[] ERROR[")"])~", "27@0..1 stray closing delimiter"},
    {") foo  # c", R"~(ERROR[] ERROR[")" " " "foo" "  " "# c"])~", "27@0..10 stray closing delimiter"},
    {") ; x", R"~(TOPLEVEL_SEMICOLON[")" " " ";" " " NAME["x"]])~", ""},
    {"x = 1 )", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]] " " ERROR[")"])~",
     "28@6..7 trailing tokens after statement"},
    {"x = 1  # c", R"~(ASSIGNMENT_EXPR[NAME["x"] " " "=" " " LITERAL["1"]] "  " "# c")~", ""},
    {"f(a, b) g", R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["a"]] "," " " ARG[NAME["b"]] ")"]] " " ERROR["g"])~",
     "28@8..9 trailing tokens after statement"},
    // The `;` inside the call makes the line a semicolon line: `g` is parsed.
    {"f(a; b) g",
     R"~(CALL_EXPR[NAME["f"] ARG_LIST["(" ARG[NAME["a"]] PARAMETERS[";" " " ARG[NAME["b"]]] ")"]] " " ERROR[NAME["g"]])~",
     "28@8..9 trailing tokens after statement"},
    {", x", R"~("," " " NAME["x"])~", ""},
    {"end", R"~(ERROR["end"])~", "48@0..3 unexpected block keyword"},
    {"end foo", R"~(ERROR["end"] " " ERROR["foo"])~",
     "48@0..3 unexpected block keyword; 28@4..7 trailing tokens after statement"},
    {"a\nb\n\nc", R"~(NAME["a"] "\n" NAME["b"] "\n" "\n" NAME["c"])~", ""},
};

}  // namespace

TEST(TopLevel, Shapes) {
  for (const GrammarCase& c : TOP_LEVEL_CASES) check_grammar(c);
}

// The top level's events come in parts of bounded size: docstrings still find
// what they document across every place where one part ends.
TEST(TopLevel, ManySmallLinesKeepEveryDocstring) {
  constexpr size_t PAIRS = 20000;
  std::string text;
  for (size_t i = 0; i < PAIRS; ++i) text += "\"doc\"\nf" + std::to_string(i) + "(x) = x + 1\n";
  quelm::syntax::ParseResult result = quelm::syntax::parse_source(text);
  ASSERT_EQ(result.root.text(), text);
  EXPECT_TRUE(result.errors.empty());
  size_t documented = 0;
  for (const quelm::syntax::SyntaxNode& child : result.root.children())
    documented += child.kind() == quelm::syntax::SyntaxKind::DOC;
  EXPECT_EQ(documented, PAIRS);
}
