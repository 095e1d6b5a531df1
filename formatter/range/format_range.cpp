/*
 * Formats the lines of a source that a selection picks, and returns their new text with the source
 * range it replaces. The selection is clamped to the text, the statement sequence around it is
 * split into lines, and the chosen lines are printed at that sequence's depth. An empty result
 * means there is nothing to replace; an output too large is an error.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "formatter/core/doc.hpp"
#include "formatter/core/printer.hpp"
#include "formatter/format.hpp"
#include "formatter/range.hpp"
#include "formatter/range/line_selection.hpp"
#include "formatter/range/statement_sequence.hpp"
#include "formatter/rules/context.hpp"
#include "formatter/rules/statements.hpp"

namespace quelm::format {

namespace {

// The lines' layout, starting with their first statement or comment.
Doc selected_lines_doc(FormatContext& context, std::span<const StatementLine> lines, LineSpan span) {
  DocList docs;
  push_line_layout(context, lines, span.first, span.last, docs);
  // The new text takes the place of the first line's own range, so a leading line break would add
  // a line.
  if (!docs.empty() && docs.front() == DocArena::HARD_LINE) docs.erase(docs.begin());
  return context.arena.concat(docs);
}

void drop_final_line_breaks(std::string& text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
}

}  // namespace

RangeFormatResult format_tree_range(const syntax::SyntaxNode& root, uint32_t start, uint32_t end,
                                    const FormatOptions& options) {
  if (start > end) return std::nullopt;
  // An editor's selection may end at the end of the text, or past it after an edit it has not sent yet.
  syntax::TextRange text = root.range();
  syntax::TextRange range{std::clamp(start, text.start, text.end), std::clamp(end, text.start, text.end)};
  syntax::SyntaxNode sequence = enclosing_sequence(root, range);

  DocArena arena(sequence.text_len());
  FormatContext context(arena, sequence);
  std::optional<std::vector<StatementLine>> lines = collect_items(context, sequence);
  if (!lines) return std::nullopt;
  std::optional<LineSpan> span = select_lines(*lines, range);
  if (!span) return std::nullopt;
  const std::optional<syntax::TextRange>& first = (*lines)[span->first].range;
  const std::optional<syntax::TextRange>& last = (*lines)[span->last].range;
  if (!first || !last) return std::nullopt;

  Doc doc = selected_lines_doc(context, *lines, *span);
  // Multiplied in 64 bits. Depth 2 with width 4 gives 8: the first line is measured from column 8
  // but gets no spaces, and later lines are indented by 8.
  uint64_t indent = indentation_depth(sequence) * uint64_t{options.indent_width};
  Expected<std::string, OutputTooLarge> printed = print_doc(arena, doc, options, indent);
  if (!printed) return std::unexpected(FormatError{printed.error()});
  drop_final_line_breaks(*printed);
  // The line ending is chosen with the whole tree at hand, not just the selected lines.
  Expected<std::string, OutputTooLarge> ended =
      apply_line_ending(std::move(*printed), chosen_line_ending(options.line_ending, root));
  if (!ended) return std::unexpected(FormatError{ended.error()});
  return RangeFormat{std::move(*ended),
                     syntax::TextRange{std::min(first->start, last->start), std::max(first->end, last->end)}};
}

}  // namespace quelm::format
