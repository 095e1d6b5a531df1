#include <string_view>
#include <vector>

#include "formatter/core/comments.hpp"
#include "formatter/rules/matrix_rules.hpp"
#include "formatter/rules/rules.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

using CommentLines = std::vector<std::string_view>;

// A concatenation with comments as its scan finds it.
struct CommentedConcat {
  std::string_view opening;
  std::string_view closing;
  std::optional<CommentText> opening_comment;
  DocList rows;
  std::vector<std::optional<CommentText>> trailing;
  // The own-line comments above each row, the first row's included.
  std::vector<CommentLines> above;
  // Own-line comments not yet followed by a row.
  CommentLines pending;
  int semicolons = 0;
  bool after_semicolon = false;
  // The current line holds a bracket, a row or a comment.
  bool line_has_content = true;
  // The current line holds own-line comments and nothing else.
  bool line_has_only_comments = false;
};

bool add_comment(CommentedConcat& scan, const CommentText& comment) {
  // `#= a =# #= b =#` on a line of their own: the second is no trailing
  // comment of the row above, which would put it before the first.
  if (scan.line_has_only_comments) return false;
  if (!scan.line_has_content) {
    scan.pending.push_back(comment.text);
    scan.line_has_content = true;
    scan.line_has_only_comments = true;
    return true;
  }
  std::optional<CommentText>& place = scan.rows.empty() ? scan.opening_comment : scan.trailing.back();
  if (place) return false;
  place = comment;
  return true;
}

void add_row(CommentedConcat& scan, Doc row) {
  scan.rows.push_back(row);
  scan.trailing.emplace_back();
  scan.above.push_back(std::move(scan.pending));
  scan.pending.clear();
  scan.semicolons = 0;
  scan.after_semicolon = false;
  scan.line_has_content = true;
  scan.line_has_only_comments = false;
}

// A MATRIX_ROW as its elements one space apart; none for an empty row or
// one that holds anything but elements and spaces.
std::optional<Doc> row_doc(FormatContext& context, const SyntaxNode& row) {
  DocList elements;
  if (!collect_row_elements(context, row, elements) || elements.empty()) return std::nullopt;
  DocList parts;
  for (Doc element : elements) {
    if (!parts.empty()) parts.push_back(context.arena.text(" "));
    parts.push_back(element);
  }
  return context.arena.concat(parts);
}

bool scan_token(CommentedConcat& scan, const syntax::SyntaxToken& token) {
  switch (token.kind()) {
    case SyntaxKind::LBRACKET:
    case SyntaxKind::LBRACE: scan.opening = token.text(); return true;
    case SyntaxKind::RBRACKET:
    case SyntaxKind::RBRACE: scan.closing = token.text(); return true;
    case SyntaxKind::WHITESPACE: return true;
    case SyntaxKind::NEWLINE:
      // A ";" stays in force across the line break: `;` and `;` on two
      // lines are one `;;`.
      scan.line_has_content = false;
      scan.line_has_only_comments = false;
      return true;
    case SyntaxKind::SEMICOLON:
      if (scan.after_semicolon) return false;
      ++scan.semicolons;
      scan.after_semicolon = true;
      return true;
    case SyntaxKind::COMMENT:
    case SyntaxKind::BLOCK_COMMENT: return add_comment(scan, comment_text(token));
    default: return false;
  }
}

bool scan_commented_concat(FormatContext& context, const SyntaxNode& node, CommentedConcat& scan) {
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_token()) {
      if (!scan_token(scan, child.as_token())) return false;
      continue;
    }
    const SyntaxNode& element = child.as_node();
    std::optional<Doc> row;
    if (element.kind() == SyntaxKind::ARG)
      row = format_node(context, element);
    else if (element.kind() == SyntaxKind::MATRIX_ROW)
      row = row_doc(context, element);
    if (!row) return false;
    add_row(scan, *row);
  }
  return !scan.opening.empty() && !scan.closing.empty() && !scan.rows.empty() && scan.semicolons < 2;
}

}  // namespace

Doc format_commented_concat(FormatContext& context, const SyntaxNode& node) {
  CommentedConcat scan;
  if (!scan_commented_concat(context, node, scan)) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList inner;
  for (size_t i = 0; i < scan.rows.size(); ++i) {
    push_hard_lines(arena, inner, scan.above[i]);
    inner.push_back(DocArena::HARD_LINE);
    inner.push_back(scan.rows[i]);
    if (i + 1 == scan.rows.size() && scan.semicolons == 1) inner.push_back(arena.text(";"));
    if (scan.trailing[i]) inner.push_back(trailing_comment_doc(arena, *scan.trailing[i]));
  }
  push_hard_lines(arena, inner, scan.pending);
  Doc opening_comment = scan.opening_comment ? trailing_comment_doc(arena, *scan.opening_comment) : DocArena::EMPTY;
  return arena.concat({arena.text(scan.opening), opening_comment, arena.indent(arena.concat(inner)),
                       DocArena::HARD_LINE, arena.text(scan.closing)});
}

}  // namespace quelm::format
