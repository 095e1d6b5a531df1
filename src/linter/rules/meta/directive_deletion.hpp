#pragma once
// The text to delete to remove a suppression directive: its comment and the
// blanks before it, and for a comment on a line of its own the line break
// too, so that the whole line goes.
//
//   x = 1  # quelm-ignore ...      deletes "  # quelm-ignore ..."
//       # quelm-ignore ...\n       deletes the whole line

#include <optional>

#include "linter/diagnostic.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter::rules {

// Absent when no COMMENT token spans exactly `comment`.
std::optional<DiagnosticRange> directive_deletion_range(const syntax::SyntaxNode& root, DiagnosticRange comment);

}  // namespace quelm::linter::rules
