// Definitions: function and macro, struct, module, abstract and primitive
// types.

#include "formatter/rules/construct_rules.hpp"
#include "formatter/rules/construct_scan.hpp"
#include "formatter/rules/rules.hpp"
#include "formatter/rules/statements.hpp"
#include "syntax/kinds.hpp"

namespace quelm::format {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

bool is_signature(SyntaxKind kind) { return kind == SyntaxKind::SIGNATURE; }

}  // namespace

Doc format_function_def(FormatContext& context, const SyntaxNode& node) {
  ConstructParts parts;
  bool known = read_construct_parts(
      node, parts, [](SyntaxKind kind) { return kind == SyntaxKind::FUNCTION_KW || kind == SyntaxKind::MACRO_KW; },
      is_signature);
  // A function without methods (`function f end`) has a body too; only a
  // definition cut short lacks one.
  if (!known || !parts.complete(true)) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList docs{arena.text(node.kind() == SyntaxKind::MACRO_DEF ? "macro" : "function"), arena.text(" "),
               format_node(context, parts.head)};
  if (!push_block_and_end(context, docs, parts.body)) return format_verbatim(context, node);
  return arena.concat(docs);
}

// `mutable` and `struct` are written in that order, as the parser takes them.
Doc format_struct(FormatContext& context, const SyntaxNode& node) {
  ConstructParts parts;
  bool is_mutable = false;
  bool known = scan_construct(
      node,
      [&](SyntaxKind kind) {
        if (kind == SyntaxKind::MUTABLE_KW) return note_once(is_mutable);
        return parts.take_token(kind, kind == SyntaxKind::STRUCT_KW);
      },
      [&](const SyntaxNode& child) { return parts.take_node(child, child.kind() == SyntaxKind::SIGNATURE); });
  if (!known || !parts.complete(true)) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList docs;
  if (is_mutable) docs.push_back(arena.text("mutable "));
  docs.push_back(arena.text("struct "));
  docs.push_back(format_node(context, parts.head));
  if (!push_block_and_end(context, docs, parts.body)) return format_verbatim(context, node);
  return arena.concat(docs);
}

bool module_body_is_indented(const SyntaxNode& module) {
  SyntaxNode parent = module.parent();
  for (const SyntaxNode& ancestor : parent.ancestors())
    if (ancestor.kind() == SyntaxKind::MODULE_DEF) return true;
  if (!parent || parent.kind() != SyntaxKind::ROOT) return false;
  // Two statements or more; the tokens between them do not count.
  return parent.children().advance_by(2) == 0;
}

Doc format_module(FormatContext& context, const SyntaxNode& node) {
  ConstructParts parts;
  bool known = read_construct_parts(
      node, parts, [](SyntaxKind kind) { return kind == SyntaxKind::MODULE_KW || kind == SyntaxKind::BAREMODULE_KW; },
      is_signature);
  if (!known || !parts.complete(true)) return format_verbatim(context, node);
  ConstructBody body = construct_body(context, parts.body);
  if (body.shape == ConstructBody::Shape::Refused) return format_verbatim(context, node);
  DocArena& arena = context.arena;
  DocList docs{arena.text(parts.opener == SyntaxKind::MODULE_KW ? "module " : "baremodule "),
               format_node(context, parts.head)};
  if (body.shape == ConstructBody::Shape::Blank) {
    docs.push_back(arena.text(" end"));
  } else {
    // A file that is one module keeps its contents at column 0.
    docs.push_back(module_body_is_indented(node) ? arena.indent(body.lines) : body.lines);
    docs.push_back(DocArena::HARD_LINE);
    docs.push_back(arena.text("end"));
  }
  return arena.concat(docs);
}

// `abstract type T <: S end` and `primitive type P 8 end` keep their one
// line as written, every run of spaces made one space; a declaration written
// over several lines stays as it is.
Doc format_type_decl(FormatContext& context, const SyntaxNode& node) {
  DocArena& arena = context.arena;
  DocList docs;
  int words = 0;
  bool signature = false;
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      // The name comes first; a primitive type's size follows it.
      if (!signature && child.kind() != SyntaxKind::SIGNATURE) return format_verbatim(context, node);
      signature = true;
      docs.push_back(format_node(context, child.as_node()));
      continue;
    }
    const syntax::SyntaxToken& token = child.as_token();
    if (token.kind() == SyntaxKind::WHITESPACE) {
      docs.push_back(arena.text(" "));
    } else if (!signature && token.kind() == SyntaxKind::IDENT && words < 2) {
      docs.push_back(arena.text(token.text()));
      ++words;
    } else if (signature && token.kind() == SyntaxKind::END_KW) {
      docs.push_back(arena.text(token.text()));
    } else {
      return format_verbatim(context, node);
    }
  }
  if (words != 2 || !signature) return format_verbatim(context, node);
  return arena.concat(docs);
}

}  // namespace quelm::format
