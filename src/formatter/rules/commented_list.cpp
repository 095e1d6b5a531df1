/*
 * Lays out a bracketed list that holds comments, one item per line. A single walk over the
 * children gives each comment to the opener, to the item before it or to the item below it,
 * depending on whether a line break stands in front of it. A shape the walk does not take sends
 * the whole list verbatim, so nothing is half laid out. The layout then works from the walk's
 * result and separates lines with hard breaks, because a line comment would swallow whatever was
 * joined on after it.
 */
#include <string_view>
#include <vector>

#include "formatter/core/comments.hpp"
#include "formatter/rules/list_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxElement;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// One item with the comments that belong to it.
struct CommentedItem {
  Doc doc;
  // Comments on lines of their own above the item.
  std::vector<std::string_view> leading;
  // The comment after the item on its line.
  std::optional<CommentText> trailing;
};

struct CommentedList {
  std::optional<std::string_view> opener;
  std::optional<std::string_view> closer;
  std::optional<CommentText> opener_comment;
  std::vector<CommentedItem> items;
  // Comments on lines of their own not yet given to an item; after the walk,
  // those below the last item.
  std::vector<std::string_view> pending;
  // A comma has been read since the last item. Once the walk is over, this tells whether the
  // source had a trailing comma.
  bool comma_pending = false;
};

// Places one comment; false when its line already has one.
bool place_comment(CommentedList& list, const CommentText& comment, bool same_line) {
  if (!same_line) {
    list.pending.push_back(comment.text);
    return true;
  }
  // The comma's place does not matter: in `a, # x`, and in `a # x` with the comma on the next
  // line, the comment goes to `a`. Before the first item it goes to the opener.
  std::optional<CommentText>& slot = list.items.empty() ? list.opener_comment : list.items.back().trailing;
  if (slot) return false;
  slot = comment;
  return true;
}

// The walk over the list's children; none for a shape it does not take.
std::optional<CommentedList> read_commented_list(FormatContext& context, const SyntaxNode& node) {
  CommentedList list;
  bool same_line = true;
  bool comma_before_first = false;
  for (const SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (child.is_node()) {
      if (kind != SyntaxKind::ARG && kind != SyntaxKind::KEYWORD_ARG) return std::nullopt;
      // Neighbouring items need a comma between them and none may stand before the first, so `(a
      // b)` and `(, a)` are refused.
      if (list.items.empty() ? comma_before_first : !list.comma_pending) return std::nullopt;
      list.items.push_back({format_node(context, child.as_node()), std::move(list.pending), std::nullopt});
      // A moved-from vector has unspecified contents, so it is emptied before it collects comments
      // for the next item.
      list.pending.clear();
      list.comma_pending = false;
      same_line = true;
      continue;
    }
    switch (kind) {
      case SyntaxKind::WHITESPACE: break;
      case SyntaxKind::NEWLINE: same_line = false; break;
      case SyntaxKind::COMMENT:
      case SyntaxKind::BLOCK_COMMENT:
        if (!place_comment(list, comment_text(child.as_token()), same_line)) return std::nullopt;
        same_line = true;
        break;
      case SyntaxKind::LPAREN:
      case SyntaxKind::LBRACKET:
      case SyntaxKind::LBRACE: list.opener = child.as_token().text(); break;
      case SyntaxKind::RPAREN:
      case SyntaxKind::RBRACKET:
      case SyntaxKind::RBRACE: list.closer = child.as_token().text(); break;
      case SyntaxKind::COMMA:
        if (list.comma_pending) return std::nullopt;
        comma_before_first = comma_before_first || list.items.empty();
        list.comma_pending = true;
        break;
      default: return std::nullopt;
    }
  }
  if (!list.opener || !list.closer || list.items.empty()) return std::nullopt;
  return list;
}

// The order matters: `(a,)` without its comma is merely `a` in parentheses, so a one-item tuple
// gets it before the general ban is asked.
bool adds_trailing_comma(const SyntaxNode& node, const CommentedList& list) {
  if (node.kind() == SyntaxKind::TUPLE_EXPR && list.items.size() == 1) return true;
  if (operator_call_keeps_comma(node, list.items.size(), list.comma_pending)) return true;
  return !forbids_trailing_comma(node);
}

}  // namespace

Doc format_commented_list(FormatContext& context, const SyntaxNode& node) {
  std::optional<CommentedList> list = read_commented_list(context, node);
  if (!list) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  bool add_comma = adds_trailing_comma(node, *list);
  DocList body;
  for (size_t k = 0; k < list->items.size(); ++k) {
    const CommentedItem& item = list->items[k];
    push_hard_lines(arena, body, item.leading);
    body.insert(body.end(), {DocArena::HARD_LINE, item.doc});
    bool last = k + 1 == list->items.size();
    // The comma goes in before the trailing comment, since after a line comment it would become
    // part of the comment.
    if (!last || add_comma) body.push_back(arena.text(","));
    if (item.trailing) body.push_back(trailing_comment_doc(arena, *item.trailing));
  }
  push_hard_lines(arena, body, list->pending);
  DocList result{arena.text(*list->opener)};
  if (list->opener_comment) result.push_back(trailing_comment_doc(arena, *list->opener_comment));
  result.insert(result.end(), {arena.indent(arena.concat(body)), DocArena::HARD_LINE, arena.text(*list->closer)});
  return arena.concat(result);
}

}  // namespace quelm::format
