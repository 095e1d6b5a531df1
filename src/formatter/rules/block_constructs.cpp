// The blocks that are a keyword and a body (begin, quote, typegroup), let
// and do blocks, and parenthesised statement sequences.

#include <optional>

#include "formatter/rules/construct_rules.hpp"
#include "formatter/rules/construct_scan.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/statements.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

struct BlockKeyword {
  SyntaxKind token;
  const char* text;
};

// The keyword is written from the construct's kind; `typegroup` is an IDENT.
BlockKeyword block_keyword(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::QUOTE_EXPR: return {SyntaxKind::QUOTE_KW, "quote"};
    case SyntaxKind::TYPEGROUP_DEF: return {SyntaxKind::IDENT, "typegroup"};
    default: return {SyntaxKind::BEGIN_KW, "begin"};
  }
}

// The parameters of a do block, `a, b` however they were spaced; none when
// they are not items separated by single commas on one line.
std::optional<Doc> do_parameters(FormatContext& context, const SyntaxNode& params) {
  DocList docs;
  bool expect_item = true;
  for (const syntax::SyntaxElement& child : params.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (kind == SyntaxKind::WHITESPACE) continue;
    if (child.is_node() != expect_item || (!child.is_node() && kind != SyntaxKind::COMMA)) return std::nullopt;
    docs.push_back(child.is_node() ? format_node(context, child.as_node()) : context.arena.text(", "));
    expect_item = !expect_item;
  }
  if (docs.empty() || expect_item) return std::nullopt;
  return context.arena.concat(docs);
}

// The expression of an ARG item: one node among spaces and line breaks.
std::optional<SyntaxNode> arg_expression(const SyntaxNode& arg) {
  SyntaxNode expression;
  bool known = scan_construct(
      arg, [](SyntaxKind) { return false; }, [&](const SyntaxNode& child) { return fill_slot(expression, child); });
  if (!known || !expression) return std::nullopt;
  return expression;
}

// Appends the layout of one statement of a parenthesised block.
bool push_paren_item(FormatContext& context, const SyntaxNode& item, DocList& items) {
  if (item.kind() != SyntaxKind::ARG) {
    items.push_back(format_node(context, item));
    return true;
  }
  std::optional<SyntaxNode> expression = arg_expression(item);
  if (expression) items.push_back(format_node(context, *expression));
  return expression.has_value();
}

// The statements after one ";" of a parenthesised block: none (`(a;)`), one,
// or several on lines of their own (`(a; b⏎ c)`).
bool push_paren_statements(FormatContext& context, const SyntaxNode& parameters, DocList& items) {
  bool semicolon = false;
  // A statement must stand after the ";" or after a line break.
  bool separated = false;
  for (const syntax::SyntaxElement& child : parameters.children_with_tokens()) {
    SyntaxKind kind = child.kind();
    if (child.is_node()) {
      if (!separated || !push_paren_item(context, child.as_node(), items)) return false;
      separated = false;
    } else if (kind == SyntaxKind::SEMICOLON) {
      if (!note_once(semicolon)) return false;
      separated = true;
    } else if (kind == SyntaxKind::NEWLINE) {
      separated = semicolon;
    } else if (kind != SyntaxKind::WHITESPACE) {
      return false;
    }
  }
  return semicolon;
}

}  // namespace

ConstructBody construct_body(FormatContext& context, const SyntaxNode& block) {
  if (std::optional<Doc> lines = format_block_body(context, block)) return {ConstructBody::Shape::Lines, *lines};
  return {block_is_blank(block) ? ConstructBody::Shape::Blank : ConstructBody::Shape::Refused, DocArena::EMPTY};
}

Doc format_block_construct(FormatContext& context, const SyntaxNode& node) {
  BlockKeyword keyword = block_keyword(node.kind());
  ConstructParts parts;
  bool known = read_construct_parts(
      node, parts, [&](SyntaxKind kind) { return kind == keyword.token; }, [](SyntaxKind) { return false; });
  if (!known || !parts.complete(false)) return format_verbatim(context, node);
  DocList docs{context.arena.text(keyword.text)};
  if (!push_block_and_end(context, docs, parts.body)) return format_verbatim(context, node);
  return context.arena.concat(docs);
}

Doc format_let(FormatContext& context, const SyntaxNode& node) {
  ConstructParts parts;
  bool known = read_construct_parts(
      node, parts, [](SyntaxKind kind) { return kind == SyntaxKind::LET_KW; },
      [](SyntaxKind kind) { return kind == SyntaxKind::LET_BINDINGS; });
  if (!known || !parts.complete(false)) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList docs{arena.text("let")};
  if (parts.head) {
    docs.push_back(arena.text(" "));
    docs.push_back(format_node(context, parts.head));
  }
  if (!push_block_and_end(context, docs, parts.body)) return format_verbatim(context, node);
  return arena.concat(docs);
}

Doc format_do(FormatContext& context, const SyntaxNode& node) {
  ConstructParts parts;
  SyntaxNode call;
  bool known = scan_construct(
      node, [&](SyntaxKind kind) { return parts.take_token(kind, kind == SyntaxKind::DO_KW); },
      [&](const SyntaxNode& child) {
        // The call stands before `do`, the parameters and the body after it.
        if (!parts.opener) return fill_slot(call, child);
        return parts.take_node(child, child.kind() == SyntaxKind::DO_PARAMS);
      });
  if (!known || !call || !parts.complete(false)) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList docs{format_node(context, call), arena.text(" do")};
  if (parts.head) {
    std::optional<Doc> params = do_parameters(context, parts.head);
    if (!params) return format_verbatim(context, node);
    docs.push_back(arena.text(" "));
    docs.push_back(*params);
  }
  if (!push_block_and_end(context, docs, parts.body)) return format_verbatim(context, node);
  return arena.concat(docs);
}

// `(a; b; c)`: the first statement is an item of its own, each later one
// follows its ";" in a PARAMETERS node.
Doc format_paren_block(FormatContext& context, const SyntaxNode& node) {
  bool open = false;
  bool close = false;
  bool first = false;
  DocList items;
  bool known = scan_construct(
      node,
      [&](SyntaxKind kind) {
        if (kind == SyntaxKind::LPAREN) return !close && note_once(open);
        return kind == SyntaxKind::RPAREN && note_once(close);
      },
      [&](const SyntaxNode& child) {
        if (!open || close) return false;
        // Only the first statement stands before a ";": `(; a; b)` is a tuple.
        if (child.kind() == SyntaxKind::PARAMETERS) return first && push_paren_statements(context, child, items);
        return note_once(first) && push_paren_item(context, child, items);
      });
  // A single statement in parentheses is not a block to lay out.
  if (!known || !close || items.size() < 2) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList inner{DocArena::SOFT_LINE};
  for (size_t i = 0; i < items.size(); ++i) {
    inner.push_back(items[i]);
    if (i + 1 < items.size()) {
      inner.push_back(arena.text(";"));
      inner.push_back(DocArena::LINE);
    }
  }
  return arena.group(
      arena.concat({arena.text("("), arena.indent(arena.concat(inner)), DocArena::SOFT_LINE, arena.text(")")}));
}

}  // namespace quelm::format
