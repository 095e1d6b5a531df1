#pragma once
// What the safe mode compares beside the projections: the source text of
// character literals and `var` identifiers, whose projections lose some of it
// ('\x41' and 'A' both read back as one character; var"a b" and var"a  b" as
// the same atoms), and the comments, which the projection leaves out.
//
// Texts are views into the source that the tree was parsed from: keep it
// alive; the tree may go.

#include <span>
#include <string_view>
#include <vector>

#include "syntax/syntax_tree.hpp"

namespace quelm::format {

struct SourceAtom {
  std::string_view text;
  // CHAR or NONSTANDARD_IDENTIFIER.
  syntax::SyntaxKind kind;

  friend bool operator==(const SourceAtom&, const SourceAtom&) = default;
};

struct VerifiedComment {
  // A line comment without its trailing spaces and tabs, as the formatter
  // writes it; a block comment as written.
  std::string_view text;
  // COMMENT or BLOCK_COMMENT.
  syntax::SyntaxKind kind;
};

struct SourceFacts {
  // Every CHAR token and every NONSTANDARD_IDENTIFIER node (its whole text),
  // in preorder.
  std::vector<SourceAtom> atoms;
  // Every COMMENT and BLOCK_COMMENT token, in order.
  std::vector<VerifiedComment> comments;
};

// Both lists in one walk. `source` is the text that `root` was parsed from.
SourceFacts collect_source_facts(const syntax::SyntaxNode& root, std::string_view source);

// The same comments in the same order. A block comment's "\r\n" counts as
// "\n", since the formatter's line ending may change them.
bool comments_equal(std::span<const VerifiedComment> a, std::span<const VerifiedComment> b);

}  // namespace quelm::format
