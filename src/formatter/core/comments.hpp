#pragma once
// Comments as the formatter writes them.

#include <string_view>

#include "formatter/core/doc.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

struct CommentText {
  // The token's text without trailing spaces and tabs; a view into the tree.
  std::string_view text;
  // COMMENT rather than BLOCK_COMMENT.
  bool is_line_comment = false;
};

// A COMMENT or BLOCK_COMMENT token, right-trimmed of spaces and tabs only.
CommentText comment_text(const syntax::SyntaxToken& token);

// A comment after code: SpacedText for a line comment (alignable), one space
// and the text for a block comment.
Doc trailing_comment_doc(DocArena& arena, const CommentText& comment);

// Whether any token below `node` is a comment.
bool contains_comment(const syntax::SyntaxNode& node);

// Whether a comment is among the node's own tokens (not those of its child
// nodes).
bool has_comment_child(const syntax::SyntaxNode& node);

}  // namespace quelm::format
