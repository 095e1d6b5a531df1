#include <optional>
#include <vector>

#include "formatter/rules/rules.hpp"
#include "formatter/rules/statements.hpp"
#include "syntax/kinds.hpp"
#include "syntax/lexer.hpp"

namespace quelm::format {

namespace {

using syntax::SyntaxKind;

bool is_literal_kind(SyntaxKind kind) {
  return kind == SyntaxKind::STRING_LITERAL || kind == SyntaxKind::CMD_LITERAL ||
         kind == SyntaxKind::NONSTANDARD_IDENTIFIER;
}

bool is_closing_token(SyntaxKind kind) {
  return kind == SyntaxKind::STRING_DELIM_CLOSE || kind == SyntaxKind::CMD_DELIM_CLOSE ||
         kind == SyntaxKind::STRING_SUFFIX;
}

}  // namespace

// Inside a literal or block comment left open (`x = "a`, `#= a`, `'a`) a
// final line break would land inside it, and every pass would add one more
// (also where an operator of an open interpolation ends the text, `"$(a:`);
// after a `:` that ends the text (`x = !:`) it is read as whitespace after a
// quoting `:`.
bool final_line_break_changes_parse(const syntax::SyntaxNode& root) {
  syntax::SyntaxToken last = root.last_token();
  if (!last) return false;
  SyntaxKind kind = last.kind();
  if (kind == SyntaxKind::COLON && last.parent().kind() == SyntaxKind::OPERATOR_ATOM) return true;
  // A literal's opening or content ends the text also where the parser left
  // it bare after a statement (`global ``````` and a "`", `global A o"b`).
  if (kind == SyntaxKind::STRING_DELIM_OPEN || kind == SyntaxKind::CMD_DELIM_OPEN || kind == SyntaxKind::STRING_CONTENT)
    return true;
  if (kind == SyntaxKind::BLOCK_COMMENT) return !syntax::block_comment_is_closed(last.text());
  if (kind == SyntaxKind::CHAR) return last.text().size() < 2 || !last.text().ends_with('\'');
  for (syntax::SyntaxNode node = last.parent(); node; node = node.parent())
    if (is_literal_kind(node.kind()) && !is_closing_token(node.last_token().kind())) return true;
  return false;
}

Doc format_root(FormatContext& context, const syntax::SyntaxNode& root) {
  if (root.kind() != syntax::SyntaxKind::ROOT) return format_node(context, root);
  std::optional<std::vector<StatementLine>> lines = collect_items(context, root);
  // A file whose lines cannot be placed keeps the text between its statements,
  // and its end, as written.
  if (!lines) return format_verbatim(context, root);
  std::optional<LineSpan> span = non_empty_span(*lines);
  if (!span) return DocArena::EMPTY;
  // Unlike a block body, a file keeps no blank line at its start or its end.
  DocList docs;
  push_line_layout(context, *lines, span->first, span->last, docs);
  if (!docs.empty() && docs.front() == DocArena::HARD_LINE) docs.erase(docs.begin());
  syntax::SyntaxElement last = root.last_child_or_token();
  // A last statement left open after a line comment keeps the text's final
  // line break itself, unless kept as written: its final blanks are the lines'.
  bool has_final_line_break =
      last.is_node() && !context.keeps_as_written(last.as_node()) && ends_after_line_comment(last.as_node());
  if (!has_final_line_break && !final_line_break_changes_parse(root)) docs.push_back(DocArena::HARD_LINE);
  return context.arena.concat(docs);
}

}  // namespace quelm::format
