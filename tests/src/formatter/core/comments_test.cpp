/*
 * Checks how comments are read from the syntax tree and laid out. Real source is parsed, and the
 * token or node found there is handed to the helper under test, so the cases also rest on how the
 * parser splits text into tokens. The layout test instead builds its comment by hand and needs
 * only an arena.
 */
#include "formatter/core/comments.hpp"

#include <gtest/gtest.h>

#include "formatter/core/flat_text.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

using syntax::SyntaxKind;

syntax::SyntaxToken first_comment(const syntax::SyntaxNode& root) {
  for (const syntax::SyntaxToken& token : root.tokens())
    if (token.kind() == SyntaxKind::COMMENT || token.kind() == SyntaxKind::BLOCK_COMMENT) return token;
  return {};
}

TEST(CommentText, TrimsOnlyTrailingSpacesAndTabs) {
  struct Case {
    std::string_view source, text;
    bool is_line_comment;
  };
  // The no-break space is neither a space nor a tab, so it stays. Inside the block comment the two
  // blanks before the newline stay as well.
  const Case cases[] = {
      {"x #  note \t \n", "#  note", true},
      {"x # a\u00a0\n", "# a\u00a0", true},
      {"#\t\t", "#", true},
      {"#= a  \n  b =#  \n", "#= a  \n  b =#", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syntax::ParseResult parsed = syntax::parse_source(c.source);
    CommentText comment = comment_text(first_comment(parsed.root));
    EXPECT_EQ(comment.text, c.text);
    EXPECT_EQ(comment.is_line_comment, c.is_line_comment);
  }
}

TEST(TrailingCommentDoc, LineCommentsAlignBlockCommentsFollowAfterOneSpace) {
  DocArena arena;
  Doc line = trailing_comment_doc(arena, {"# a", true});
  EXPECT_EQ(arena.tag(line), DocTag::SpacedText);
  EXPECT_EQ(arena.text_of(line).text(), "# a");
  EXPECT_EQ(flat_text(arena, trailing_comment_doc(arena, {"#= b =#", false})), " #= b =#");
}

TEST(ContainsComment, LooksAtEveryDepth) {
  syntax::ParseResult parsed = syntax::parse_source("f(a, g(b #= deep =#))\nh(c)\n");
  syntax::SyntaxNode call = parsed.root.first_child();
  EXPECT_TRUE(contains_comment(parsed.root));
  EXPECT_TRUE(contains_comment(call));
  // The sibling is `h(c)`, so a comment in the call before it must not count.
  EXPECT_FALSE(contains_comment(call.next_sibling()));
}

}  // namespace
}  // namespace quelm::format
