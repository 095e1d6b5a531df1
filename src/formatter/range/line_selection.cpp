#include "formatter/range/line_selection.hpp"

namespace quelm::format {

namespace {

bool reaches(const StatementLine& line, syntax::TextRange range) {
  return line.range && line.range->start <= range.end && range.start <= line.range->end;
}

// A statement with a line comment after it, aligned with its neighbours'.
bool has_aligned_comment(const StatementLine& line) {
  return !line.docs.empty() && line.comment && line.comment->is_line_comment;
}

// Lines whose comments would line up with those of the selected ones are
// taken too, or the replacement would align them apart from their neighbours.
void widen_over_aligned_comments(std::span<const StatementLine> lines, LineSpan& span) {
  if (has_aligned_comment(lines[span.first]))
    while (span.first > 0 && has_aligned_comment(lines[span.first - 1])) --span.first;
  if (has_aligned_comment(lines[span.last]))
    while (span.last + 1 < lines.size() && has_aligned_comment(lines[span.last + 1])) ++span.last;
}

}  // namespace

std::optional<LineSpan> select_lines(std::span<const StatementLine> lines, syntax::TextRange range) {
  std::optional<LineSpan> span;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!reaches(lines[i], range)) continue;
    if (!span) span = LineSpan{i, i};
    span->last = i;
  }
  if (span) widen_over_aligned_comments(lines, *span);
  return span;
}

}  // namespace quelm::format
