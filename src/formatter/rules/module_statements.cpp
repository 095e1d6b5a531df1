#include "formatter/rules/junction.hpp"
#include "formatter/rules/keyword_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/trivia.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;

namespace {

// The head and the continuation of a name list: the keyword and the first
// name (with the ":" of `using A: b`) stay on one line, the rest may break.
struct NameList {
  DocList head;
  DocList continuation;
};

Doc name_list_doc(DocArena& arena, const NameList& list) {
  Doc head = arena.concat(list.head);
  if (list.continuation.empty()) return head;
  return arena.group(arena.concat({head, arena.indent(arena.concat(list.continuation))}));
}

void push_comma(DocArena& arena, NameList& list) {
  list.continuation.insert(list.continuation.end(), {arena.text(","), DocArena::LINE});
}

bool is_import_item(const syntax::SyntaxElement& element) {
  return element.kind() == SyntaxKind::IMPORT_PATH || element.kind() == SyntaxKind::IMPORT_ALIAS;
}

syntax::SyntaxToken first_token_of(const syntax::SyntaxElement& element) {
  return element.is_node() ? element.as_node().first_token() : element.as_token();
}

syntax::SyntaxToken last_token_of(const syntax::SyntaxElement& element) {
  return element.is_node() ? element.as_node().last_token() : element.as_token();
}

// Two pieces of one name printed without a space: only pieces that touched
// in the source, as `@` and `m` in `export @m`. `export a b` is two names.
bool glues(const syntax::SyntaxElement& previous, const syntax::SyntaxElement& next) {
  if (previous.range().end != next.range().start) return false;
  syntax::SyntaxToken left = last_token_of(previous);
  syntax::SyntaxToken right = first_token_of(next);
  return left && right && joins_cleanly(left, right);
}

}  // namespace

Doc format_import(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  NameList list;
  bool item_expected = true;
  bool comma_seen = false;
  bool colon_seen = false;
  syntax::SyntaxElement previous;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (list.head.empty()) {
      if (child.is_node()) return format_verbatim(context, node);
      list.head = {arena.text(child.as_token().text()), arena.text(" ")};
    } else if (item_expected) {
      // Recovery wraps a misplaced part in an ERROR, with the space before it.
      if (!is_import_item(child)) return format_verbatim(context, node);
      (comma_seen || colon_seen ? list.continuation : list.head).push_back(format_node(context, child.as_node()));
      item_expected = false;
    } else if (kind == SyntaxKind::COMMA) {
      push_comma(arena, list);
      comma_seen = item_expected = true;
    } else if (kind == SyntaxKind::COLON && !comma_seen && !colon_seen &&
               joins_cleanly(last_token_of(previous), child.as_token())) {
      // `using A: b`: one ":", right after the first path.
      list.head.push_back(arena.text(":"));
      list.continuation.push_back(DocArena::LINE);
      colon_seen = item_expected = true;
    } else {
      return format_verbatim(context, node);
    }
    previous = child;
  }
  if (list.head.empty() || item_expected) return format_verbatim(context, node);
  return with_trailing_space(context, node, name_list_doc(arena, list));
}

Doc format_export_list(FormatContext& context, const syntax::SyntaxNode& node) {
  DocArena& arena = context.arena;
  NameList list;
  bool name_expected = true;
  bool comma_seen = false;
  syntax::SyntaxElement previous;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    if (is_comment_kind(kind)) return format_verbatim(context, node);
    if (list.head.empty()) {
      if (child.is_node()) return format_verbatim(context, node);
      list.head.push_back(arena.text(child.as_token().text()));
      previous = child;
      continue;
    }
    if (kind == SyntaxKind::COMMA) {
      // A leading or doubled comma.
      if (name_expected) return format_verbatim(context, node);
      push_comma(arena, list);
      comma_seen = name_expected = true;
      previous = child;
      continue;
    }
    if (!name_expected && !glues(previous, child)) return format_verbatim(context, node);
    Doc piece = child.is_node() ? format_node(context, child.as_node()) : arena.text(child.as_token().text());
    if (!comma_seen && name_expected) list.head.push_back(arena.text(" "));
    (comma_seen ? list.continuation : list.head).push_back(piece);
    name_expected = false;
    previous = child;
  }
  // No name, or a comma last.
  if (list.head.empty() || name_expected) return format_verbatim(context, node);
  return with_trailing_space(context, node, name_list_doc(arena, list));
}

}  // namespace quelm::format
