/*
 * Lays out bracketed concatenations by first collecting formatted elements into rows, then joining
 * the rows with docs that read as `; ` on one line and as line breaks otherwise. `format_matrix`
 * chooses the path by comments and line breaks. The scan reports a shape it cannot handle by
 * returning false, which `format_concat_rows` passes on as none and `format_concat` turns into
 * verbatim output.
 */
#include "formatter/core/comments.hpp"
#include "formatter/rules/matrix_rules.hpp"
#include "formatter/rules/rules.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// The rows of a concatenation without comments, as the scan finds them.
struct ConcatRows {
  // Starts with one empty row, so `rows.back()` is valid before any separator is seen.
  std::vector<DocList> rows{DocList{}};
  std::string_view opening;
  std::string_view closing;
  // Semicolons since the last element.
  int semicolons = 0;
};

// Rows are separated by the ";" and line breaks of the node itself. A ";"
// after a ";" (`;;`, also with spaces or line breaks between) concatenates
// along another dimension and has no layout here.
bool scan_concat_rows(FormatContext& context, const SyntaxNode& node, ConcatRows& scan) {
  bool after_semicolon = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      const SyntaxNode& element = child.as_node();
      if (element.kind() == SyntaxKind::ARG)
        scan.rows.back().push_back(format_node(context, element));
      else if (element.kind() != SyntaxKind::MATRIX_ROW || !collect_row_elements(context, element, scan.rows.back()))
        return false;
      // Resetting at each element leaves only a trailing ";" counted at the end: 1 for `[a; b;]`,
      // 0 for `[a; b]`.
      scan.semicolons = 0;
      after_semicolon = false;
      continue;
    }
    switch (child.kind()) {
      case SyntaxKind::LBRACKET:
      case SyntaxKind::LBRACE: scan.opening = child.as_token().text(); break;
      case SyntaxKind::RBRACKET:
      case SyntaxKind::RBRACE: scan.closing = child.as_token().text(); break;
      case SyntaxKind::WHITESPACE: break;
      // A line break opens a row even right after a ";", and leaves `after_semicolon` set, so a
      // ";" on the next line still counts as doubled.
      case SyntaxKind::NEWLINE: scan.rows.emplace_back(); break;
      case SyntaxKind::SEMICOLON:
        if (after_semicolon) return false;
        scan.rows.emplace_back();
        ++scan.semicolons;
        after_semicolon = true;
        break;
      default: return false;
    }
  }
  return !scan.opening.empty() && !scan.closing.empty() && scan.semicolons < 2;
}

}  // namespace

// On false, `elements` may already hold part of the row, so the caller has to discard it.
bool collect_row_elements(FormatContext& context, const SyntaxNode& row, DocList& elements) {
  for (const SyntaxElement& child : row.children_with_tokens()) {
    if (child.is_token()) {
      if (child.kind() != SyntaxKind::WHITESPACE) return false;
      continue;
    }
    if (child.as_node().kind() != SyntaxKind::ARG) return false;
    elements.push_back(format_node(context, child.as_node()));
  }
  return true;
}

bool matrix_has_comment(const SyntaxNode& node) {
  if (has_comment_child(node)) return true;
  for (const SyntaxNode& child : node.children())
    if (child.kind() == SyntaxKind::MATRIX_ROW && has_comment_child(child)) return true;
  return false;
}

bool contains_newline(const SyntaxNode& node) {
  for (const syntax::SyntaxToken& token : node.tokens())
    if (token.kind() == SyntaxKind::NEWLINE) return true;
  return false;
}

std::optional<Doc> format_concat_rows(FormatContext& context, const SyntaxNode& node) {
  ConcatRows scan;
  if (!scan_concat_rows(context, node, scan)) return std::nullopt;
  // Empty rows come from a line break after the opening bracket, after a ";" or on a blank line;
  // they must not print as rows.
  std::erase_if(scan.rows, [](const DocList& row) { return row.empty(); });
  DocArena& arena = context.arena;
  Doc opening = arena.text(scan.opening);
  Doc closing = arena.text(scan.closing);
  // A trailing ";" is kept, since `[a;]` would otherwise print as `[a]`.
  Doc semicolon = scan.semicolons == 1 ? arena.text(";") : DocArena::EMPTY;
  // Brackets with no element stay tight, as in `[]` or `[;]`.
  if (scan.rows.empty()) return arena.concat({opening, semicolon, closing});

  Doc space = arena.text(" ");
  DocList inner{DocArena::SOFT_LINE};
  for (size_t i = 0; i < scan.rows.size(); ++i) {
    if (i > 0) {
      // On one line the rows need the ";" between them; when broken, the line break alone
      // separates them. `LINE` gives the space after the ";" in the flat form.
      inner.push_back(arena.if_break("", ";"));
      inner.push_back(DocArena::LINE);
    }
    const DocList& row = scan.rows[i];
    for (size_t j = 0; j < row.size(); ++j) {
      if (j > 0) inner.push_back(space);
      inner.push_back(row[j]);
    }
  }
  inner.push_back(semicolon);
  // The last soft line stands outside the indent, so a closing bracket on its own line returns to
  // the outer level.
  return arena.concat({opening, arena.indent(arena.concat(inner)), DocArena::SOFT_LINE, closing});
}

Doc format_concat(FormatContext& context, const SyntaxNode& node) {
  if (std::optional<Doc> rows = format_concat_rows(context, node)) return context.arena.group(*rows);
  return format_verbatim(context, node);
}

Doc format_matrix(FormatContext& context, const SyntaxNode& node) {
  if (!matrix_has_comment(node)) return format_concat(context, node);
  // The search covers the whole subtree, so a line break inside an element also leads to the
  // commented layout. A commented node on a single line, such as `[1 #= x =# 2]`, stays verbatim.
  if (contains_newline(node)) return format_commented_concat(context, node);
  return format_verbatim(context, node);
}

}  // namespace quelm::format
