// What holds for every text the markup parser reads: the tree keeps every
// byte in non-empty tokens on character boundaries, unclosed fences are fence
// runs in text order, and hostile shapes (deep lists, thousands of unclosed
// fences, tab-indented bodies) finish with the tree they should have.

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "markup/doc_markup.hpp"
#include "markup/grammar/blocks.hpp"
#include "src/syntax/robustness/robustness_check.hpp"
#include "syntax/debug_form.hpp"
#include "syntax/doc_markup_check.hpp"

using namespace quelm::syntax;
using quelm::testing::repeated;

namespace {

void expect_sound(const DocParseResult& result, std::string_view text) {
  for (const std::string& problem : check_markup_tree(result.root, text)) ADD_FAILURE() << problem;
  uint32_t previous_end = 0;
  for (auto [start, end] : result.unclosed_fences) {
    ASSERT_LE(previous_end, start);
    ASSERT_LE(end, text.size());
    EXPECT_GE(end - start, 3U);
    EXPECT_TRUE(text[start] == '`' || text[start] == '~');
    EXPECT_EQ(std::min(text.find_first_not_of(text[start], start), text.size()), end);
    previous_end = end;
  }
}

// The LIST nodes on the deepest path, and the LIST_ITEMs of the whole tree.
struct ListShape {
  size_t depth = 0;
  size_t items = 0;
};

ListShape list_shape(const DocSyntaxNode& root) {
  ListShape shape;
  for (const DocSyntaxNode& node : root.descendants()) {
    if (node.kind() == DocKind::LIST_ITEM) ++shape.items;
    if (node.kind() != DocKind::LIST) continue;
    size_t depth = 0;
    for (const DocSyntaxNode& up : node.ancestors()) depth += up.kind() == DocKind::LIST;
    shape.depth = std::max(shape.depth, depth);
  }
  return shape;
}

TEST(MarkupProperties, RandomMarkdownLikeTextsGiveSoundTrees) {
  // Pieces of every construct's syntax, so that random joins meet the edges
  // between them: markers at odd indents, fences of many lengths, CRLF.
  constexpr std::array<std::string_view, 44> PIECES = {
      "# ",  "###### ", "#",     "- ",   "* ",   "+ ",    "1. ",    "2) ",  " ",     "  ",    "    ",
      "\t",  "> ",      ">",     "!!! ", "note", "\"T\"", "[^1]: ", "[^a]", "|",     "---",   "***",
      "===", "```",     "````",  "~~~",  "math", "$",     "$(x)",   "$x$",  "\\",    "*",     "_",
      "`",   "[a](b)",  "<a@b>", "word", "é",    "\n",    "\r\n",   "\n\n", "x | y", "|:-:|", "\xe2\x80\x83"};
  std::mt19937 random(20240530);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    size_t count = random() % 48;
    for (size_t i = 0; i < count; ++i) text += PIECES[random() % PIECES.size()];
    DocParseResult result = parse_documentation(text);
    SCOPED_TRACE(text);
    expect_sound(result, text);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(MarkupProperties, TabIndentedBodiesYieldTheirListItems) {
  struct Case {
    std::string_view text;
    size_t items;
  };
  constexpr std::array<Case, 4> CASES = {{
      {"!!! note\n\t- item", 1},
      {"!!! note\n\t  1. item\n", 1},
      {"[^1]: text\n\n\t- a\n\t- b\n", 2},
      {"!!! note\n    - a\n    - b", 2},
  }};
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.text);
    DocParseResult result = parse_documentation(c.text);
    expect_sound(result, c.text);
    EXPECT_EQ(list_shape(result.root).items, c.items);
  }
}

TEST(MarkupProperties, HostileShapesFinish) {
  struct Case {
    std::string name;
    std::string text;
  };
  std::string deep_list;
  for (size_t level = 0; level < 2000; ++level) deep_list += std::string(level, ' ') + "- x\n";
  const std::array<Case, 5> CASES = {{
      {"unclosed fences", repeated("```x\n", 50000)},
      {"fences of growing length",
       [] {
         std::string out;
         for (size_t n = 3; n < 400; ++n) out += std::string(n, '~') + "\n";
         return out;
       }()},
      {"a list nested by indent", deep_list},
      {"tab-indented admonition lists", repeated("!!! note\n\t- item\n", 5000)},
      {"quote lines", repeated("> - a\n> b\n>\n", 5000)},
  }};
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    expect_sound(parse_documentation(c.text), c.text);
  }
}

TEST(MarkupProperties, ListsNestDownToTheDepthLimitThenContinueTheItem) {
  std::string text;
  for (size_t level = 0; level < 2000; ++level) text += std::string(level, ' ') + "- x\n";
  DocParseResult result = parse_documentation(text);
  ListShape shape = list_shape(result.root);
  EXPECT_EQ(shape.depth, markup::MAX_LIST_DEPTH);
  EXPECT_EQ(shape.items, markup::MAX_LIST_DEPTH);
}

TEST(MarkupProperties, EveryUnclosedFenceIsReportedOnce) {
  // No run closes a fence of another byte or length; each opener becomes
  // paragraph text, and the next opener ends that paragraph.
  DocParseResult result = parse_documentation("`````\nx\n```\n~~~\n````\n");
  EXPECT_EQ(debug_dump(result).substr(debug_dump(result.root).size()),
            "unclosed-fence 0..5\nunclosed-fence 8..11\nunclosed-fence 12..15\nunclosed-fence 16..20\n");
}

}  // namespace
