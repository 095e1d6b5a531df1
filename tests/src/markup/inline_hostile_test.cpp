// Inputs that made a plain inline parser quadratic or recurse without bound
// finish, and keep every byte.

#include <string>

#include <gtest/gtest.h>

#include "inline_dump.hpp"

using namespace quelm::syntax;

namespace {

// Whole pieces only, so the result can overshoot by up to one piece less a byte: "text " for
// 1048576 bytes gives 209716 copies, 1048580 bytes. The piece must not be empty, or the loop would
// not end.
std::string repeated(std::string_view piece, size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

// The deepest chain of LINK nodes below `node`.
int link_depth(const DocSyntaxNode& node) {
  int depth = 0;
  int deepest = 0;
  for (const auto& event : node.preorder()) {
    if (event.item.kind() != DocKind::LINK) continue;
    // Only LINK events reach this line, and each leave undoes its enter, so the count is the
    // number of links open at this point of the walk.
    depth += event.kind == quelm::tree::WalkKind::Enter ? 1 : -1;
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

}  // namespace

TEST(InlineHostile, MegabyteLinesOfFailingTriggersStayText) {
  constexpr size_t megabyte = size_t{1} << 20;
  struct Case {
    std::string piece;
    // The count is per piece, not per byte: "![" fits 524288 times and must give two children
    // each, while "[^" and "$(" give one.
    size_t children;  // every failed trigger starts a TEXT token
  };
  for (const Case& c : {Case{"<", megabyte}, Case{"[", megabyte}, Case{"[^", megabyte / 2}, Case{"![", megabyte},
                        Case{"*", megabyte}, Case{"_", megabyte}, Case{"$(", megabyte / 2}}) {
    std::string text = repeated(c.piece, megabyte);
    DocSyntaxNode paragraph = parse_inline_paragraph(text);
    EXPECT_EQ(paragraph.text_len(), text.size()) << c.piece;
    EXPECT_EQ(paragraph.child_count(), c.children) << c.piece;
  }
}

TEST(InlineHostile, ManyClosersForEveryOpener) {
  // Each "<" sees the one ">" at the end, each "[" the "](x)".
  for (std::string closer : {">", "](x)", "`"}) {
    std::string text = repeated(closer == "`" ? "``" : closer == ">" ? "<" : "[", size_t{1} << 20) + closer;
    DocSyntaxNode paragraph = parse_inline_paragraph(text);
    EXPECT_EQ(paragraph.text_len(), text.size()) << closer;
  }
}

TEST(InlineHostile, LongBacktickRunBeforeAMegabyteOfText) {
  std::string text = std::string(100000, '`') + repeated("text ", size_t{1} << 20);
  DocSyntaxNode paragraph = parse_inline_paragraph(text);
  EXPECT_EQ(paragraph.text_len(), text.size());
  // One child for each backtick leaves none over for the prose, which has to continue the last
  // backtick's token.
  EXPECT_EQ(paragraph.child_count(), 100000u);
}

TEST(InlineHostile, NestedLinksStopNestingAtTheLimit) {
  constexpr size_t levels = 100000;
  // The second argument counts bytes: 400000 bytes of the four-byte "](b)" make 100000 closers,
  // one for each opener.
  std::string text = std::string(levels, '[') + "a" + repeated("](b)", 4 * levels);
  DocSyntaxNode paragraph = parse_inline_paragraph(text);
  EXPECT_EQ(paragraph.text_len(), text.size());
  EXPECT_EQ(link_depth(paragraph), 1000);
}
