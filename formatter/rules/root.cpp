#include <optional>
#include <vector>

#include "formatter/rules/rules.hpp"
#include "formatter/rules/statements.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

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
  docs.push_back(DocArena::HARD_LINE);
  return context.arena.concat(docs);
}

}  // namespace quelm::format
