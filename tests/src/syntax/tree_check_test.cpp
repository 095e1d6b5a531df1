// The tree checker: the parser's trees at the edges of each placement rule
// pass, and trees broken by hand are reported under the rule they break.

#include "syntax/tree_check.hpp"

#include <set>

#include <gtest/gtest.h>

#include "support/synthetic_tree.hpp"
#include "syntax/parse.hpp"

using namespace quelm::syntax;

TEST(TreeCheck, ParsedTreesKeepEveryRule) {
  const char* cases[] = {
      "",
      "  # only trivia\n#= block =#\n",
      "return 0.9  # b\nglobal x  # c\nexport a  # d\nusing A: b  # e\nconst y = 1  #= f =# # g\n",
      "a; b  # c\n",
      "\"d\"\nx; y\n\"e\" f(x) = 1\n",
      "f(a; b\n  )\n",
      "x = \n",
      "(a ",
      "f(a, b ]\nend",
      "abstract type A\n",
      "import A: b: c\n",
      "@doc \"d\"\nf\n",
      ")\nend foo\n",
      "let  do",
      "begin break do end",
      "for  # c\n  x in xs\nend\n",
      "for x in\nend\n",
      "[x for\n]",
      // Comments before a ternary's `:` stand in the ternary, as spaces do.
      "a ? b #==# : c\n(a ? b # c\n : d)\n",
      "T[x\n# c\n, y]\n",
  };
  for (const char* text : cases) {
    ParseResult result = parse_source(text);
    EXPECT_EQ(describe(check_tree(result.root, text)), "") << text;
  }
}

TEST(TreeCheck, ReportsBrokenTreesByRule) {
  struct Case {
    const char* tree;  // in the notation of synthetic_tree.hpp
    const char* text;  // null: the tree's own text
    TreeRule rule;
    const char* element;
    TextRange range;
  } cases[] = {
      // The text has a byte that no token holds, or one that two tokens hold.
      {"(ROOT (NAME IDENT:a) (NAME IDENT:b))", "a b", TreeRule::TextGap, "IDENT@1..2 \"b\"", {1, 2}},
      {"(ROOT (NAME IDENT:a))", "a b", TreeRule::TextGap, "ROOT@0..1", {1, 3}},
      {"(ROOT (NAME IDENT:ab) (NAME IDENT:b))", "ab", TreeRule::TextOverlap, "IDENT@2..3 \"b\"", {1, 2}},
      {"(ROOT (NAME IDENT:x))", "y", TreeRule::TextMismatch, "IDENT@0..1 \"x\"", {0, 1}},
      {"(ROOT (BINARY_EXPR (NAME IDENT:a) PLUS: (NAME IDENT:b)))",
       nullptr,
       TreeRule::EmptyToken,
       "PLUS@1..1 \"\"",
       {1, 1}},
      {"(ROOT (NAME) (NAME IDENT:x))", nullptr, TreeRule::EmptyNode, "NAME@0..0", {0, 0}},
      // Kinds out of place.
      {"(ROOT NAME:x)", nullptr, TreeRule::NodeKindOnToken, "NAME@0..1 \"x\"", {0, 1}},
      {"(ROOT (IDENT IDENT:x))", nullptr, TreeRule::TokenKindOnNode, "IDENT@0..1", {0, 1}},
      {"(ROOT (ROOT (NAME IDENT:x)))", nullptr, TreeRule::MisplacedNode, "ROOT@0..1", {0, 1}},
      {"(BLOCK (NAME IDENT:x))", nullptr, TreeRule::MisplacedNode, "BLOCK@0..1", {0, 1}},
      {"(ROOT (BEGIN_EXPR BEGIN_KW:begin (BLOCK WHITESPACE:_ (TOPLEVEL_SEMICOLON (NAME IDENT:a) SEMICOLON:;)) "
       "END_KW:end))",
       nullptr,
       TreeRule::MisplacedNode,
       "TOPLEVEL_SEMICOLON@6..8",
       {6, 8}},
      // `  x = 1`: the whitespace before a statement belongs to its parent.
      {"(ROOT (ASSIGNMENT_EXPR WHITESPACE:__ (NAME IDENT:x) EQ:= (LITERAL INTEGER:1)))",
       nullptr,
       TreeRule::LeadingTrivia,
       "ASSIGNMENT_EXPR@0..5",
       {0, 5}},
      // `x = 0.9  # a`: only the absorbing statements keep the whitespace before a comment.
      {"(ROOT (ASSIGNMENT_EXPR (NAME IDENT:x) WHITESPACE:_ EQ:= WHITESPACE:_ (LITERAL FLOAT:0.9) WHITESPACE:__) "
       "COMMENT:#_a)",
       nullptr,
       TreeRule::TrailingTrivia,
       "ASSIGNMENT_EXPR@0..9",
       {0, 9}},
      // A closed list is not cut short.
      {"(ROOT (INDEX_EXPR (NAME IDENT:a) (ARG_LIST LBRACKET:[ RBRACKET:] WHITESPACE:_)))",
       nullptr,
       TreeRule::TrailingTrivia,
       "ARG_LIST@1..4",
       {1, 4}},
      // The trivia before `end` belong to the body.
      {"(ROOT (FUNCTION_DEF FUNCTION_KW:function WHITESPACE:_ (SIGNATURE (NAME IDENT:f)) (BLOCK NEWLINE:\n "
       "(NAME IDENT:x)) NEWLINE:\n END_KW:end))",
       nullptr,
       TreeRule::TriviaAfterBlock,
       "FUNCTION_DEF@0..16",
       {0, 16}},
      // `if` takes no line break before its condition; a top-level line ends at one.
      {"(ROOT (IF_EXPR IF_KW:if NEWLINE:\n (CONDITION (NAME IDENT:a)) (BLOCK NEWLINE:\n) END_KW:end))",
       nullptr,
       TreeRule::TriviaNotHeld,
       "IF_EXPR@0..8",
       {0, 8}},
      {"(ROOT (TOPLEVEL_SEMICOLON (NAME IDENT:a) SEMICOLON:; NEWLINE:\n (NAME IDENT:b)))",
       nullptr,
       TreeRule::TriviaNotHeld,
       "TOPLEVEL_SEMICOLON@0..4",
       {0, 4}},
      {"(ROOT (TOPLEVEL_SEMICOLON (NAME IDENT:a) WHITESPACE:_ (NAME IDENT:b)))",
       nullptr,
       TreeRule::SemicolonLine,
       "TOPLEVEL_SEMICOLON@0..3",
       {0, 3}},
      // A docstring is separated from what it documents by one line break at most.
      {"(ROOT (DOC (STRING_LITERAL STRING_DELIM_OPEN:\" STRING_CONTENT:d STRING_DELIM_CLOSE:\") NEWLINE:\n NEWLINE:\n "
       "(NAME IDENT:f)))",
       nullptr,
       TreeRule::DocShape,
       "DOC@0..6",
       {0, 6}},
      {"(ROOT (DOC (STRING_LITERAL STRING_DELIM_OPEN:\" STRING_CONTENT:d STRING_DELIM_CLOSE:\") WHITESPACE:_ "
       "(ERROR IDENT:x)))",
       nullptr,
       TreeRule::DocShape,
       "DOC@0..5",
       {0, 5}},
  };
  for (const Case& c : cases) {
    SyntaxNode root = synthetic::tree(c.tree);
    std::string text = c.text ? c.text : root.text();
    std::vector<TreeViolation> violations = check_tree(root, text);
    std::set<std::string_view> rules;
    for (const TreeViolation& violation : violations) rules.insert(tree_rule_name(violation.rule));
    EXPECT_EQ(rules, std::set<std::string_view>{tree_rule_name(c.rule)}) << c.tree << "\n" << describe(violations);
    if (violations.empty()) continue;
    EXPECT_EQ(violations[0].element, c.element) << c.tree;
    EXPECT_EQ(violations[0].range, c.range) << c.tree;
  }
}

TEST(TreeCheck, DescribesAViolationOnOneLine) {
  SyntaxNode root = synthetic::tree("(ROOT (RETURN_EXPR RETURN_KW:return) (NAME WHITESPACE:_ IDENT:x))");
  std::vector<TreeViolation> violations = check_tree(root, root.text());
  EXPECT_EQ(describe(violations), "trivia not held: NAME@6..8: holds WHITESPACE@6..7 \" \"\n");
}
