#include "formatter/range/touched_lines.hpp"

#include <algorithm>
#include <optional>

#include "syntax/kinds.hpp"

namespace quelm::format {

namespace {

using syntax::SyntaxKind;
using syntax::SyntaxToken;

// A line break between two statement lines of a block or of the file.
bool parts_statement_lines(const SyntaxToken& token) {
  if (token.kind() != SyntaxKind::NEWLINE) return false;
  SyntaxKind parent = token.parent().kind();
  return parent == SyntaxKind::BLOCK || parent == SyntaxKind::ROOT;
}

// One statement line: from just after the break before it (or the text's
// start) to the break that ends it (none at the text's end).
struct StatementLineBounds {
  uint32_t start = 0;
  SyntaxToken end_break;
  uint32_t end = 0;
};

class LineWalker {
 public:
  explicit LineWalker(const syntax::SyntaxNode& root) : root_(root) {}

  StatementLineBounds line_holding(uint32_t offset) const {
    auto at = tree::token_at_offset(root_, offset);
    SyntaxToken token = at.right ? at.right : at.left;
    return {start_before(token), break_from(token), end_at(break_from(token))};
  }

  // The line before, none at the text's start.
  std::optional<StatementLineBounds> line_before(const StatementLineBounds& line) const {
    if (line.start == root_.range().start) return std::nullopt;
    SyntaxToken end_break = tree::token_at_offset(root_, line.start).left;
    return StatementLineBounds{start_before(end_break), end_break, end_break.offset()};
  }

  // The line after, none at the text's end.
  std::optional<StatementLineBounds> line_after(const StatementLineBounds& line) const {
    if (!line.end_break) return std::nullopt;
    SyntaxToken next = line.end_break.next_token();
    if (!next) return std::nullopt;
    SyntaxToken end_break = break_from(next);
    return StatementLineBounds{next.offset(), end_break, end_at(end_break)};
  }

  // Whether code on the line ends with a line comment, which the printer
  // aligns with the comments of the lines around it.
  bool ends_in_aligned_comment(const StatementLineBounds& line) const {
    SyntaxToken last = line.end_break ? line.end_break.prev_token() : last_token();
    last = skip_blanks_back(last);
    if (!last || last.offset() < line.start || last.kind() != SyntaxKind::COMMENT) return false;
    SyntaxToken code = skip_blanks_back(last.prev_token());
    return code && code.offset() >= line.start && code.kind() != SyntaxKind::NEWLINE &&
           code.kind() != SyntaxKind::COMMENT && code.kind() != SyntaxKind::BLOCK_COMMENT;
  }

 private:
  uint32_t start_before(const SyntaxToken& token) const {
    for (SyntaxToken t = token ? token.prev_token() : SyntaxToken(); t; t = t.prev_token())
      if (parts_statement_lines(t)) return t.range().end;
    return root_.range().start;
  }

  static SyntaxToken break_from(SyntaxToken token) {
    for (; token; token = token.next_token())
      if (parts_statement_lines(token)) return token;
    return {};
  }

  uint32_t end_at(const SyntaxToken& end_break) const { return end_break ? end_break.offset() : root_.range().end; }

  SyntaxToken last_token() const { return root_.last_token(); }

  static SyntaxToken skip_blanks_back(SyntaxToken token) {
    while (token && token.kind() == SyntaxKind::WHITESPACE) token = token.prev_token();
    return token;
  }

  const syntax::SyntaxNode& root_;
};

}  // namespace

syntax::TextRange touched_lines(const syntax::SyntaxNode& root, syntax::TextRange range) {
  LineWalker walker(root);
  StatementLineBounds first = walker.line_holding(range.start);
  StatementLineBounds last = walker.line_holding(range.end);
  if (walker.ends_in_aligned_comment(first)) {
    for (auto before = walker.line_before(first); before && walker.ends_in_aligned_comment(*before);
         before = walker.line_before(first))
      first = *before;
  }
  if (walker.ends_in_aligned_comment(last)) {
    for (auto after = walker.line_after(last); after && walker.ends_in_aligned_comment(*after);
         after = walker.line_after(last))
      last = *after;
  }
  return {first.start, std::max(first.start, last.end)};
}

}  // namespace quelm::format
