#pragma once
// The lines a range formatting may change: those the range reaches, grown to
// whole statements at the depth where the range lies. A range on the
// `elseif` line of an `if` reaches that clause's line, not the whole `if`.

#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// From the start of the first line to the end of the last (its line break
// left out) of the lines that hold [range.start, range.end], both ends
// counting. A line break inside a statement, a condition, a string or a
// comment does not end a line here: the lines on both sides belong together.
// Only a line break between the statements of a block or of the file does,
// and that also parts a block construct's opener, clauses and `end` from its
// body. Grown over neighbouring lines whose trailing comments the printer
// aligns with those of the first or the last line.
syntax::TextRange touched_lines(const syntax::SyntaxNode& root, syntax::TextRange range);

}  // namespace quelm::format
