// While and for loops.

#include "formatter/rules/construct_rules.hpp"
#include "formatter/rules/construct_scan.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/statements.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Formats the header without the trivia at its end, then indents it for the two loop header kinds,
// so that a line break inside it lands one step deeper.
Doc format_clause_head(FormatContext& context, const SyntaxNode& node) {
  // A header cut short keeps the spaces before `end` (`for i in 1:n, end`).
  Doc header = without_trailing_trivia(context.arena, node, format_node(context, node));
  SyntaxKind kind = node.kind();
  return kind == SyntaxKind::CONDITION || kind == SyntaxKind::FOR_BINDING ? context.arena.indent(header) : header;
}

// Takes the loop apart into header and body and rebuilds it around a single space after the
// keyword. When a step cannot handle the shape, the whole node is kept verbatim.
Doc format_loop(FormatContext& context, const SyntaxNode& node) {
  ConstructParts parts;
  bool known = read_construct_parts(
      node, parts, [](SyntaxKind kind) { return kind == SyntaxKind::WHILE_KW || kind == SyntaxKind::FOR_KW; },
      [](SyntaxKind kind) { return kind == SyntaxKind::CONDITION || kind == SyntaxKind::FOR_BINDING; });
  if (!known || !parts.complete(true)) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  // The keyword is chosen by the node's kind, not copied from its token.
  DocList docs{arena.text(node.kind() == SyntaxKind::FOR_EXPR ? "for" : "while"), arena.text(" "),
               format_clause_head(context, parts.head)};
  // On failure `docs` is dropped, whatever it holds by then.
  if (!push_block_and_end(context, docs, parts.body)) return format_verbatim(context, node);
  return arena.concat(docs);
}

}  // namespace quelm::format
