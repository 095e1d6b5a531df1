#include <optional>

#include "formatter/rules/keyword_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

Doc format_bare_tuple(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  std::optional<Doc> first;
  DocList continuation;
  bool comma_pending = false;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (kind == SyntaxKind::COMMA) {
      // A leading or doubled comma, `, a` or `a,, b`.
      if (!first || comma_pending) return format_verbatim(context, node);
      comma_pending = true;
      continue;
    }
    // A comment, or two items without a comma between them.
    if (child.is_token() || (first && !comma_pending)) return format_verbatim(context, node);
    Doc item = format_node(context, child.as_node());
    if (!first) {
      first = item;
    } else {
      continuation.insert(continuation.end(), {arena.text(","), DocArena::LINE, item});
    }
    comma_pending = false;
  }
  // A trailing comma, `a, b,`, is part of what the list means.
  if (!first || comma_pending) return format_verbatim(context, node);
  if (continuation.empty()) return *first;
  return arena.group(arena.concat({*first, arena.indent(arena.concat(continuation))}));
}

}  // namespace quelm::format
