#pragma once
// The statement sequence a range formatting works on, and how deep its
// lines are indented in the file.

#include <cstdint>

#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// The innermost ROOT or BLOCK node holding `range` (which lies within
// `root`), or `root` when none does.
syntax::SyntaxNode enclosing_sequence(const syntax::SyntaxNode& root, syntax::TextRange range);

// The number of indented block bodies `node` lies in, itself included: a
// module body counts only where the module's contents are indented.
uint64_t indentation_depth(const syntax::SyntaxNode& node);

}  // namespace quelm::format
