#pragma once
// Docstring attachment. A docstring is a string literal written right before
// the item it documents (the tree wraps both in a DOC node), or the first of
// the two arguments of a `@doc` call:
//
//   "Adds one." f(x) = x + 1
//   @doc "Adds one." f
//
// Each becomes one DocstringEntry, recorded when the visiting pass meets it,
// so entries stand in document order and the first of two docstrings of one
// binding is found first.

#include <optional>

#include "semantic/builder/semantic_builder.hpp"

namespace quelm::semantic {

// The parts of a documented item; `form` is 0 for a DOC node, 1 for a `@doc` call.
struct DocumentedItem {
  SyntaxNode documenting;  // the DOC node or the `@doc` call
  SyntaxNode literal;
  SyntaxNode documented;
  uint8_t form = 0;
};

// The item `node` documents: a DOC node with both its parts, or a `@doc` call
// with exactly two arguments; absent for anything else.
std::optional<DocumentedItem> documented_item(const SyntaxNode& node);

// Whether the node may document an item: a DOC node, or a macro call whose
// name ends in `doc`. Asked of every node, on the green tree, before the
// longer test.
bool may_document(const tree::GreenNode& node);

// Records the docstring with the binding the item defines (looked up before
// the item is visited, so it finds what the declaration pass bound), then
// visits the `@doc` name, the literal and the documented item.
void visit_documented(SemanticBuilder& builder, const DocumentedItem& item, ScopeId scope);

// The binding a documented expression defines: of `f(x) = ...`, `function
// f end`, `struct P end`, `module M end`, `const X = 1`, `@inline g() = 1`
// or a bare name; absent for `x = 1` and whatever names nothing.
std::optional<BindingId> documented_binding(const SemanticBuilder& builder, const SyntaxNode& expression,
                                            ScopeId scope);

// Appends one DocstringEntry for the item, with the literal's text when it
// has a static one.
void record_docstring(SemanticBuilder& builder, const DocumentedItem& item, ScopeId scope,
                      std::optional<BindingId> binding);

// The name `@doc` of a `@doc` call is used like any macro name; a DOC node
// names no macro.
void visit_doc_macro_name(SemanticBuilder& builder, const DocumentedItem& item, ScopeId scope);

}  // namespace quelm::semantic
