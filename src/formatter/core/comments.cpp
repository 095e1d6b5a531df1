/*
 * Trims comment tokens, builds the layout for one that follows code, and searches a syntax node
 * for comments, either through all its tokens or among its direct children alone.
 */
#include "formatter/core/comments.hpp"

#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

CommentText comment_text(const syntax::SyntaxToken& token) {
  std::string_view text = token.text();
  size_t end = text.find_last_not_of(" \t");
  // For `#a ` the last kept character is at index 1, so two characters stay; a text of blanks
  // alone becomes empty.
  text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  return {text, token.kind() == SyntaxKind::COMMENT};
}

Doc trailing_comment_doc(DocArena& arena, const CommentText& comment) {
  if (comment.is_line_comment) return arena.spaced_text(comment.text);
  return arena.concat({arena.text(" "), arena.text(comment.text)});
}

bool contains_comment(const syntax::SyntaxNode& node) {
  for (const syntax::SyntaxToken& token : node.tokens()) {
    SyntaxKind kind = token.kind();
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::BLOCK_COMMENT) return true;
  }
  return false;
}

bool has_comment_child(const syntax::SyntaxNode& node) {
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    // Child nodes are skipped without descending, which is what separates this search from
    // `contains_comment`.
    if (!child.is_token()) continue;
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::BLOCK_COMMENT) return true;
  }
  return false;
}

}  // namespace quelm::format
