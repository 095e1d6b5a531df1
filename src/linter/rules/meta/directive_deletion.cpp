/*
 * Finds the comment token that matches a directive's range and widens the range over its
 * neighbours in the token sequence.
 */
#include "linter/rules/meta/directive_deletion.hpp"

namespace quelm::linter::rules {

using syntax::SyntaxKind;
using syntax::SyntaxToken;

namespace {

// The offset of a comment's start is also where the token before it ends, so both neighbours of
// the offset are tried.
std::optional<SyntaxToken> comment_token_at(const syntax::SyntaxNode& root, DiagnosticRange comment) {
  auto found = tree::token_at_offset(root, comment.start);
  for (const SyntaxToken& token : {found.left, found.right}) {
    if (token && token.kind() == SyntaxKind::COMMENT && token.range().start == comment.start &&
        token.range().end == comment.end) {
      return token;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<DiagnosticRange> directive_deletion_range(const syntax::SyntaxNode& root, DiagnosticRange comment) {
  std::optional<SyntaxToken> token = comment_token_at(root, comment);
  if (!token) return std::nullopt;
  DiagnosticRange deletion = comment;
  SyntaxToken before = token->prev_token();
  if (before && before.kind() == SyntaxKind::WHITESPACE) {
    deletion.start = before.range().start;
    before = before.prev_token();
  }
  // No token before the comment means it opens the file, which counts as a line of its own.
  bool own_line = !before || before.kind() == SyntaxKind::NEWLINE;
  SyntaxToken after = token->next_token();
  // After code on the same line the line break must stay, or the next line would be joined to that
  // code.
  if (own_line && after && after.kind() == SyntaxKind::NEWLINE) deletion.end = after.range().end;
  return deletion;
}

}  // namespace quelm::linter::rules
