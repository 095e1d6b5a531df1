#pragma once
// Range formatting: the statements of one statement sequence that a
// selection reaches, laid out as whole-file formatting lays them out, for an
// editor to put in place of the source they came from.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/result.hpp"
#include "formatter/format_error.hpp"
#include "formatter/options.hpp"
#include "syntax/parse.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

struct RangeFormat {
  // Never ends with a line break. Its first line carries the block's
  // indentation when the source has only blanks before the first statement
  // on its line, and starts at the statement otherwise.
  std::string text;
  // The source the text replaces: from the first selected statement line's
  // start (its line's start, when only blanks come before it) to the last
  // one's end.
  syntax::TextRange replaced;
  // The source lines the range reaches, whole statements at the range's own
  // depth (see touched_lines), within `replaced`: an editor changes no line
  // outside them. The text lays out whole statements of one sequence, so a
  // range on a clause of an `if` gets the layout of the whole `if`, of
  // which only the clause's lines are to be taken.
  syntax::TextRange target;
};

// Nothing to format, or the replacement; the error when formatting fails.
using RangeFormatResult = Expected<std::optional<RangeFormat>, FormatError>;

// Formats the whole statement lines of the innermost file or block body
// around the half-open byte range [start, end) of the tree's text. Both ends
// are clamped to the text, and a line that only touches the range counts
// (a caret at the end of a statement selects it). Lines whose statements
// are mis-indented get their block's indentation. Nothing to format when
// start > end, when no statement line is reached, or when the sequence's
// lines cannot be placed (see collect_items: whole-file formatting keeps
// them as written too). The statements that hold one of the parse's
// `errors` keep their source text, as in whole-file formatting. Fails when
// the replacement would reach 4 GiB.
RangeFormatResult format_tree_range(const syntax::SyntaxNode& root, uint32_t start, uint32_t end,
                                    const FormatOptions& options, std::span<const syntax::ParseError> errors = {});

}  // namespace quelm::format
