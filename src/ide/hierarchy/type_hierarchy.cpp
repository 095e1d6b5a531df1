/*
 * Reads the type hierarchy out of a single syntax tree, working in byte offsets until an item is
 * converted for the protocol. Going up, a definition's signature is split at `<:` into its own
 * head and its supertype; going down, an occurrence of a name is climbed to the definition that
 * declares it as supertype. Both directions rest on supertype_of_definition, and
 * type_definition_at builds the items. No state is kept, but the tree, text and line index passed
 * together must describe the same source, since offsets from one are used in the others.
 */
#include "ide/hierarchy/type_hierarchy.hpp"

#include "common/invariant.hpp"
#include "ide/hierarchy/hierarchy_binding.hpp"
#include "ide/hierarchy/hierarchy_files.hpp"
#include "ide/hierarchy/hierarchy_tree.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

bool defines_type(SyntaxKind kind) {
  return kind == SyntaxKind::STRUCT_DEF || kind == SyntaxKind::ABSTRACT_DEF || kind == SyntaxKind::PRIMITIVE_DEF;
}

// Tokens have to be walked because the operator is one. Direct children alone count, so the `<:`
// nested in `Foo{T <: Real}` does not match for the outer node.
bool has_subtype_token(const SyntaxNode& node) {
  for (const syntax::SyntaxElement& element : node.children_with_tokens())
    if (element.is_token() && element.kind() == SyntaxKind::SUBTYPE) return true;
  return false;
}

bool is_plain_name(const SyntaxNode& node) {
  return node.kind() == SyntaxKind::NAME || node.kind() == SyntaxKind::NONSTANDARD_IDENTIFIER;
}

}  // namespace

std::optional<SupertypeSplit> supertype_of_definition(const SyntaxNode& signature_head) {
  SyntaxKind kind = signature_head.kind();
  if (kind != SyntaxKind::BINARY_EXPR && kind != SyntaxKind::COMPARISON_EXPR) return std::nullopt;
  // The node kind is not enough: a comparison such as `a < b` also has two operands but declares
  // no supertype.
  if (!has_subtype_token(signature_head)) return std::nullopt;
  std::optional<SyntaxNode> head = first_node_child(signature_head);
  std::optional<SyntaxNode> supertype = second_node_child(signature_head);
  if (!head || !supertype) return std::nullopt;
  return SupertypeSplit{std::move(*head), std::move(*supertype)};
}

std::optional<TypeItem> type_definition_at(const SyntaxNode& node, std::string_view text) {
  if (!defines_type(node.kind())) return std::nullopt;
  std::optional<SyntaxNode> signature = definition_signature(node);
  if (!signature) return std::nullopt;
  std::optional<SupertypeSplit> split = supertype_of_definition(*signature);
  std::optional<SymbolName> name = symbol_display_name(split ? split->head : *signature);
  if (!name) return std::nullopt;
  // Moving the text out leaves `name->range` intact for the fields after it. In `struct Circle <:
  // Shape`, with the definition at offset 0, the name spans 7 to 13 and the detail is taken from
  // 13 on.
  return TypeItem{node,
                  std::move(name->text),
                  signature_detail(*signature, name->range.end, text),
                  node.range(),
                  name->range,
                  node.kind() == SyntaxKind::ABSTRACT_DEF ? SymbolKind::Interface : SymbolKind::Struct};
}

std::optional<TypeItem> type_hierarchy_item_for_definition(const SyntaxNode& root, uint32_t offset,
                                                           std::string_view text) {
  std::optional<SyntaxNode> at = node_of_token_at(root, offset);
  if (!at) return std::nullopt;
  // An enclosing definition is still tried when the inner one's name misses the offset. Both ends
  // count: with a name at 7 to 13, a cursor at 13, just after the last letter, still finds it.
  for (SyntaxNode node : at->ancestors()) {
    if (!defines_type(node.kind())) continue;
    std::optional<TypeItem> item = type_definition_at(node, text);
    if (item && item->selection.start <= offset && offset <= item->selection.end) return item;
  }
  return std::nullopt;
}

protocol::HierarchyItem to_lsp_type_hierarchy_item(const std::string& uri, const TypeItem& item,
                                                   const text::LineIndex& index, text::PositionEncoding encoding) {
  protocol::HierarchyItem out;
  out.name = item.name;
  out.kind = static_cast<int64_t>(item.kind);
  out.detail = item.detail;
  out.uri = uri;
  out.range = protocol::lsp_range(index, item.range.start, item.range.end, encoding);
  out.selection_range = protocol::lsp_range(index, item.selection.start, item.selection.end, encoding);
  return out;
}

std::optional<std::vector<protocol::HierarchyItem>> prepare_type_hierarchy(
    const SyntaxNode& root, const semantic::SemanticModel& model, const std::string& uri, const text::LineIndex& index,
    uint32_t offset, text::PositionEncoding encoding) {
  std::optional<semantic::BindingId> binding = hierarchy_binding_of_kind(model, offset, semantic::BindingKind::Type);
  if (!binding) return std::nullopt;
  // The binding's start is looked up rather than the cursor, so a cursor on a use leads to the
  // definition.
  std::optional<TypeItem> item = type_hierarchy_item_for_definition(root, model.bindings[*binding].start, index.text());
  if (!item) return std::nullopt;
  return std::vector<protocol::HierarchyItem>{to_lsp_type_hierarchy_item(uri, *item, index, encoding)};
}

std::optional<std::vector<protocol::HierarchyItem>> prepare_type_hierarchy_in_text(const std::string& uri,
                                                                                   std::string_view text,
                                                                                   protocol::LspPosition position,
                                                                                   text::PositionEncoding encoding) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  text::LineIndex index(text);
  auto offset = static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
  return prepare_type_hierarchy(parsed.root, model, uri, index, offset, encoding);
}

std::optional<TypeItem> subtype_declared_at(const SyntaxNode& root, uint32_t start, uint32_t end,
                                            std::string_view text) {
  std::optional<SyntaxNode> found = node_with_range(root, start, end);
  if (!found) return std::nullopt;
  SyntaxNode node = qualified_name_of_last_segment(*found);
  SyntaxNode parent = node.parent();
  // An occurrence covers just `Shape` in `Shape{T}`, so the curly expression has to stand in for
  // it before the comparison with the supertype. A type argument, as `Shape` in `Vector{Shape}`,
  // is not the first child; it stays where it is and is turned down by the split below.
  if (parent && parent.kind() == SyntaxKind::CURLY_EXPR && parent.first_child().range() == node.range()) {
    node = parent;
    parent = node.parent();
  }
  if (!parent) return std::nullopt;
  std::optional<SupertypeSplit> split = supertype_of_definition(parent);
  if (!split || split->supertype.range() != node.range()) return std::nullopt;
  // The `<:` expression must sit directly under a SIGNATURE. This excludes a bound such as `T <:
  // Shape` in `Box{T <: Shape}`, which has another parent.
  SyntaxNode signature = parent.parent();
  if (!signature || signature.kind() != SyntaxKind::SIGNATURE) return std::nullopt;
  SyntaxNode definition = signature.parent();
  if (!definition) return std::nullopt;
  return type_definition_at(definition, text);
}

std::optional<SymbolName> supertype_name(const SyntaxNode& supertype) {
  if (is_plain_name(supertype)) return symbol_display_name(supertype);
  if (supertype.kind() != SyntaxKind::CURLY_EXPR) return std::nullopt;
  std::optional<SyntaxNode> head = first_node_child(supertype);
  // `Geometry.Shape{T}` ends here, as its head is not a plain name.
  if (!head || !is_plain_name(*head)) return std::nullopt;
  return symbol_display_name(*head);
}

}  // namespace quelm::ide
