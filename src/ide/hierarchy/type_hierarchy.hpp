#pragma once
// The type hierarchy of one syntax tree: the types written with `struct`,
// `mutable struct`, `abstract type` and `primitive type`, and the one
// supertype each declares with `<:` in its head. Byte ranges throughout;
// the items carry protocol positions once converted with a file's index.
//
//   struct Circle <: Shape ... end   -> Circle (23), detail "<: Shape"
//   abstract type Shape{T} end       -> Shape (11), detail "{T}"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/document_symbols.hpp"
#include "protocol/request_values.hpp"
#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

struct TypeItem {
  syntax::SyntaxNode definition;
  std::string name;
  std::optional<std::string> detail;
  syntax::TextRange range;      // the definition
  syntax::TextRange selection;  // its name
  SymbolKind kind = SymbolKind::Struct;
};

// A head `Foo{T} <: Bar{T}` split into its own head and the supertype.
struct SupertypeSplit {
  syntax::SyntaxNode head;
  syntax::SyntaxNode supertype;
};

// The split of a SIGNATURE's first child node; none without `<:`.
std::optional<SupertypeSplit> supertype_of_definition(const syntax::SyntaxNode& signature_head);
// The type this very node defines.
std::optional<TypeItem> type_definition_at(const syntax::SyntaxNode& node, std::string_view text);
// The innermost type definition whose name holds the offset (both ends).
std::optional<TypeItem> type_hierarchy_item_for_definition(const syntax::SyntaxNode& root, uint32_t offset,
                                                           std::string_view text);
protocol::HierarchyItem to_lsp_type_hierarchy_item(const std::string& uri, const TypeItem& item,
                                                   const text::LineIndex& index, text::PositionEncoding encoding);

// The type under the cursor through the file's own model: a reference must
// resolve to a Type binding of the file, else a binding there must be one.
std::optional<std::vector<protocol::HierarchyItem>> prepare_type_hierarchy(
    const syntax::SyntaxNode& root, const semantic::SemanticModel& model, const std::string& uri,
    const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding);
// For a text the database does not hold: parses it and builds its model.
std::optional<std::vector<protocol::HierarchyItem>> prepare_type_hierarchy_in_text(const std::string& uri,
                                                                                   std::string_view text,
                                                                                   protocol::LspPosition position,
                                                                                   text::PositionEncoding encoding);

// The type that declares the occurrence (start, end) as its supertype:
// `Shape` in `struct Circle <: Shape`, `Shape{T}` and the last segment of
// `<: Geometry.Shape` count; a field type or an argument annotation does not.
std::optional<TypeItem> subtype_declared_at(const syntax::SyntaxNode& root, uint32_t start, uint32_t end,
                                            std::string_view text);

// The name the supertype is written with: `Shape`, or `Shape` of
// `Shape{T}`; none for a qualified name or any other expression.
std::optional<SymbolName> supertype_name(const syntax::SyntaxNode& supertype);

}  // namespace quelm::ide
