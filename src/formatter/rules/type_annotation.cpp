#include "formatter/rules/iteration_rules.hpp"
#include "formatter/rules/junction.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;

namespace {

// Whether the last token of `left` printed right before `right` lexes as
// itself (false for a node without tokens).
bool ends_cleanly_before(const SyntaxNode& left, const SyntaxToken& right) {
  SyntaxToken last = left.last_token();
  return last && joins_cleanly(last, right);
}

bool starts_cleanly_after(const SyntaxToken& left, const SyntaxNode& right) {
  SyntaxToken first = right.first_token();
  return first && joins_cleanly(left, first);
}

}  // namespace

Doc format_type_annotation(FormatContext& context, const SyntaxNode& node) {
  // `x::T` or `::T`: at most one node before the "::", exactly one after it.
  std::optional<SyntaxNode> value;
  std::optional<SyntaxToken> colons;
  std::optional<SyntaxNode> type;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (child.is_node()) {
      std::optional<SyntaxNode>& slot = colons ? type : value;
      if (slot) return format_verbatim(context, node);
      slot = child.as_node();
    } else if (kind == SyntaxKind::COLON_COLON && !colons) {
      colons = child.as_token();
    } else if (kind != SyntaxKind::WHITESPACE) {
      return format_verbatim(context, node);
    }
  }
  if (!type) return format_verbatim(context, node);
  // Both junctions must hold: `f(: :: T)` printed tight is `f(:::T)`, which
  // annotates the symbol `:T`.
  if (value && !ends_cleanly_before(*value, *colons)) return format_verbatim(context, node);
  if (!starts_cleanly_after(*colons, *type)) return format_verbatim(context, node);
  DocList docs;
  if (value) docs.push_back(format_node(context, *value));
  docs.push_back(context.arena.text("::"));
  docs.push_back(format_node(context, *type));
  return context.arena.concat(docs);
}

}  // namespace quelm::format
