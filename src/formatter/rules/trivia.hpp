#pragma once
// The token tests every rule's walk over its children makes.

#include "syntax/kinds.hpp"

namespace quelm::format {

// Spaces or a line break: what a layout replaces with its own.
inline constexpr bool is_line_trivia(syntax::SyntaxKind kind) {
  return kind == syntax::SyntaxKind::WHITESPACE || kind == syntax::SyntaxKind::NEWLINE;
}

// A line or block comment: what a layout must keep.
inline constexpr bool is_comment_kind(syntax::SyntaxKind kind) {
  return kind == syntax::SyntaxKind::COMMENT || kind == syntax::SyntaxKind::BLOCK_COMMENT;
}

}  // namespace quelm::format
