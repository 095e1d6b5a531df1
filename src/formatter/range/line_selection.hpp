#pragma once
// Which lines of a statement sequence a range formatting lays out.

#include <optional>
#include <span>

#include "formatter/rules/statements.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// The first and the last line whose content reaches the half-open `range`
// or only touches it, widened over the neighbouring lines whose trailing
// line comments the printer aligns with theirs; none when no line does.
std::optional<LineSpan> select_lines(std::span<const StatementLine> lines, syntax::TextRange range);

}  // namespace quelm::format
