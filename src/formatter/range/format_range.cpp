#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "common/file_io.hpp"
#include "formatter/core/doc.hpp"
#include "formatter/core/printer.hpp"
#include "formatter/format.hpp"
#include "formatter/range.hpp"
#include "formatter/range/line_selection.hpp"
#include "formatter/range/statement_sequence.hpp"
#include "formatter/range/touched_lines.hpp"
#include "formatter/rules/context.hpp"
#include "formatter/rules/kept_statements.hpp"
#include "formatter/rules/statements.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

namespace {

// The lines' layout, starting with their first statement or comment.
Doc selected_lines_doc(FormatContext& context, std::span<const StatementLine> lines, LineSpan span) {
  DocList docs;
  push_line_layout(context, lines, span.first, span.last, docs);
  if (!docs.empty() && docs.front() == DocArena::HARD_LINE) docs.erase(docs.begin());
  return context.arena.concat(docs);
}

void drop_final_line_breaks(std::string& text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
}

// The start of the line that holds `offset`, a token's start, when only
// blanks stand before it on that line; none when code does.
std::optional<uint32_t> blank_line_start_before(const syntax::SyntaxNode& root, uint32_t offset) {
  syntax::SyntaxToken before = tree::token_at_offset(root, offset).left;
  if (!before || before.range().end != offset || before.kind() == syntax::SyntaxKind::NEWLINE) return offset;
  if (before.kind() != syntax::SyntaxKind::WHITESPACE) return std::nullopt;
  syntax::SyntaxToken previous = before.prev_token();
  // A byte-order mark that starts the text stays outside the replacement.
  if (!previous && before.text().starts_with("\xEF\xBB\xBF")) return before.offset() + 3;
  if (!previous || previous.kind() == syntax::SyntaxKind::NEWLINE) return before.offset();
  return std::nullopt;
}

// The printed lines, the first one indented as the others when it starts
// its line in the source: a statement the source left at the wrong column
// moves to its block's.
Expected<std::string, OutputTooLarge> indented_first_line(std::string printed, uint64_t indent, bool starts_line) {
  if (!starts_line || indent == 0) return printed;
  if (indent > MAX_TEXT_SIZE - printed.size()) return std::unexpected(OutputTooLarge{});
  printed.insert(0, indent, ' ');
  return printed;
}

// gcc 12's sanitizer build takes the error variant's inactive alternative
// for one read uninitialized when it moves the variant (a false warning):
// the construction stands out of line, where the warning is off.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
[[gnu::noinline]] RangeFormatResult output_too_large(OutputTooLarge error) {
  return std::unexpected(FormatError{error});
}
#pragma GCC diagnostic pop

}  // namespace

RangeFormatResult format_tree_range(const syntax::SyntaxNode& root, uint32_t start, uint32_t end,
                                    const FormatOptions& options, std::span<const syntax::ParseError> errors) {
  if (start > end) return std::nullopt;
  // An editor's selection may end at the end of the text, or past it after an edit it has not sent yet.
  syntax::TextRange text = root.range();
  syntax::TextRange range{std::clamp(start, text.start, text.end), std::clamp(end, text.start, text.end)};
  syntax::SyntaxNode sequence = enclosing_sequence(root, range);

  DocArena arena(sequence.text_len());
  FormatContext context(arena, sequence);
  if (!errors.empty()) context.keep_as_written(statements_holding_errors(root, errors));
  std::optional<std::vector<StatementLine>> lines = collect_items(context, sequence);
  if (!lines) return std::nullopt;
  std::optional<LineSpan> span = select_lines(*lines, range);
  if (!span) return std::nullopt;
  const std::optional<syntax::TextRange>& first = (*lines)[span->first].range;
  const std::optional<syntax::TextRange>& last = (*lines)[span->last].range;
  if (!first || !last) return std::nullopt;

  syntax::TextRange replaced{std::min(first->start, last->start), std::max(first->end, last->end)};
  std::optional<uint32_t> line_start = blank_line_start_before(root, replaced.start);
  if (line_start) replaced.start = *line_start;

  Doc doc = selected_lines_doc(context, *lines, *span);
  uint64_t indent = indentation_depth(sequence) * uint64_t{options.indent_width};
  Expected<std::string, OutputTooLarge> printed = print_doc(arena, doc, options, indent);
  if (!printed) return output_too_large(printed.error());
  drop_final_line_breaks(*printed);
  printed = indented_first_line(std::move(*printed), indent, line_start.has_value());
  if (!printed) return output_too_large(printed.error());
  Expected<std::string, OutputTooLarge> ended =
      apply_line_ending(std::move(*printed), chosen_line_ending(options.line_ending, root));
  if (!ended) return output_too_large(ended.error());
  syntax::TextRange touched = touched_lines(root, range);
  syntax::TextRange target{std::clamp(touched.start, replaced.start, replaced.end),
                           std::clamp(touched.end, replaced.start, replaced.end)};
  return RangeFormat{std::move(*ended), replaced, target};
}

}  // namespace quelm::format
