/*
 * Sorts a node into one of the three forms by its kind, then by the children it has. A DOC node or
 * macro call that lacks a needed piece becomes Undocumented, so a caller that gets one of the
 * other forms can use all its fields.
 */
#include "syntax/accessors.hpp"
#include "syntax/docstring.hpp"

namespace quelm::syntax {
namespace {

DocstringParts doc_node_parts(const SyntaxNode& doc) {
  std::optional<SyntaxNode> literal = child_string_literal(doc);
  std::optional<SyntaxNode> documented = second_child_node(doc);
  if (!literal || !documented) return Undocumented{};
  return DocNode{doc, std::move(*literal), std::move(*documented)};
}

// @doc, Base.@doc and Docs.@doc with a string and a target, written
// `@doc "s" f` or `@doc("s", f)`.
DocstringParts doc_macro_parts(const SyntaxNode& call) {
  std::optional<SyntaxNode> name = child_macro_name(call);
  if (!name) return Undocumented{};
  std::optional<SyntaxToken> segment = last_name_segment(*name);
  // Just the last segment is compared, so the qualifier before `@doc` is not checked.
  if (!segment || segment->text() != "doc") return Undocumented{};
  std::vector<SyntaxNode> arguments = macro_call_arguments(call);
  // Exactly two: a lone `@doc f` has no string to offer.
  if (arguments.size() != 2) return Undocumented{};
  return DocMacroCall{call, std::move(arguments[0]), std::move(arguments[1])};
}

}  // namespace

DocstringParts docstring_parts(const SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::DOC: return doc_node_parts(node);
    case SyntaxKind::MACRO_CALL: return doc_macro_parts(node);
    default: return Undocumented{};
  }
}

// Returns a copy of the node, so the result does not depend on the lifetime of `parts`.
std::optional<SyntaxNode> docstring_literal(const DocstringParts& parts) {
  if (const auto* doc = std::get_if<DocNode>(&parts)) return doc->literal;
  if (const auto* call = std::get_if<DocMacroCall>(&parts)) return call->literal;
  return std::nullopt;
}

}  // namespace quelm::syntax
