/*
 * Lays out statements led by a keyword by walking the node's direct children, skipping the spaces
 * between them and writing its own. Operands that are nodes go back through format_node, while
 * bare names and commas are read by a second walk from the first operand on. A shape that no walk
 * accepts sends the whole statement to format_verbatim. The walks also skip the spaces at the
 * statement's end, so with_trailing_space puts those back last.
 */
#include <optional>

#include "formatter/rules/keyword_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

namespace {

// Operands given as names and commas directly in the statement, from `first`
// on (`global a, b` without a list node): one space after each comma, on one
// line. None for any other sequence (two names in a row, a line break, a
// comment, a comma last).
std::optional<Doc> comma_separated_operands(FormatContext& context, Doc keyword, syntax::SyntaxElement first) {
  DocArena& arena = context.arena;
  DocList docs{keyword, arena.text(" ")};
  // Names and commas take turns: `a, b` turns this false, true, false, and only a list that ends
  // on false is complete.
  bool item_expected = true;
  for (syntax::SyntaxElement operand = first; operand; operand = operand.next_sibling_or_token()) {
    SyntaxKind kind = operand.kind();
    if (kind == SyntaxKind::WHITESPACE) continue;
    if (!item_expected) {
      if (kind != SyntaxKind::COMMA) return std::nullopt;
      docs.push_back(arena.text(", "));
      item_expected = true;
      continue;
    }
    if (operand.is_node()) {
      docs.push_back(format_node(context, operand.as_node()));
    } else if (kind == SyntaxKind::IDENT) {
      docs.push_back(arena.text(operand.as_token().text()));
    } else {
      return std::nullopt;
    }
    item_expected = false;
  }
  if (item_expected) return std::nullopt;
  return arena.concat(docs);
}

}  // namespace

Doc with_trailing_space(FormatContext& context, const syntax::SyntaxNode& node, Doc doc) {
  // Only the node's direct last child is looked at, and its text is copied whole, so two spaces
  // stay two.
  syntax::SyntaxElement last = node.last_child_or_token();
  if (!last || last.kind() != SyntaxKind::WHITESPACE) return doc;
  return context.arena.concat({doc, context.arena.text(last.as_token().text())});
}

Doc format_keyword_statement(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  std::optional<Doc> keyword;
  syntax::SyntaxElement first_operand;
  // Counts every child after the keyword except spaces, commas included: `global a, b` with bare
  // names gives 3.
  size_t operand_count = 0;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.kind() == SyntaxKind::WHITESPACE) continue;
    if (!keyword) {
      if (child.is_node()) return format_verbatim(context, node);
      keyword = arena.text(child.as_token().text());
    } else if (operand_count++ == 0) {
      first_operand = child;
    }
  }
  if (!keyword) return format_verbatim(context, node);
  if (operand_count == 0) return with_trailing_space(context, node, *keyword);
  if (operand_count == 1 && first_operand.is_node()) {
    Doc operand = format_node(context, first_operand.as_node());
    return with_trailing_space(context, node, arena.concat({*keyword, arena.text(" "), operand}));
  }
  // A lone bare name comes here too, as a list of one. So does a node followed by a comment, which
  // the walk turns down.
  if (std::optional<Doc> list = comma_separated_operands(context, *keyword, first_operand))
    return with_trailing_space(context, node, *list);
  return format_verbatim(context, node);
}

Doc format_jump_statement(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList docs;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.kind() == SyntaxKind::WHITESPACE) continue;
    // Empty also means that the keyword is still to come, so the first child other than spaces
    // must be a token.
    if (docs.empty()) {
      if (child.is_node()) return format_verbatim(context, node);
      docs.push_back(arena.text(child.as_token().text()));
    } else if (child.is_node()) {
      docs.insert(docs.end(), {arena.text(" "), format_node(context, child.as_node())});
    } else {
      // A comment, or a token the statement does not know.
      return format_verbatim(context, node);
    }
  }
  if (docs.empty()) return format_verbatim(context, node);
  return with_trailing_space(context, node, docs.size() == 1 ? docs.front() : arena.concat(docs));
}

}  // namespace quelm::format
