// Docstrings: one entry per documented item, with the binding the item
// defines, and the visits of the `@doc` name, the literal and the item.

#include "semantic/builder/visit_docstrings.hpp"

#include <utility>

#include "semantic/builder/binding_introduction.hpp"
#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/visit.hpp"
#include "semantic/builder/visit_macros.hpp"
#include "semantic/summarize.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/docstring.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

// The function a method head defines: `f` of `f(x)::T where T`.
std::optional<SyntaxToken> defined_callee(const SyntaxNode& head) {
  // The return type and the `where` clauses are split off first, so for `f(x)::T where T` the
  // callee is sought in `f(x)` alone.
  std::optional<SyntaxNode> core = split_signature(head).core;
  if (!core) return std::nullopt;
  return callee_name_token(*core);
}

// The identifier whose binding a documented expression defines; a macro
// call is left to the caller, which tries its arguments one by one.
std::optional<SyntaxToken> documented_identifier(const SyntaxNode& expression) {
  switch (expression.kind()) {
    case SyntaxKind::NAME: return name_token(expression);
    // A documented signature without a body: `"doc" f(x)`.
    case SyntaxKind::CALL_EXPR: {
      SyntaxNode callee = expression.first_child();
      // Only a bare name counts here. With any other callee the docstring is still recorded, but
      // without a binding.
      if (!callee || callee.kind() != SyntaxKind::NAME) return std::nullopt;
      return name_token(callee);
    }
    // A documented plain assignment `x = 1` defines no binding to attach to.
    case SyntaxKind::ASSIGNMENT_EXPR: {
      SyntaxNode target = expression.first_child();
      // The same test by which `visit_assignment` picks the short form of a method definition, so
      // `f(x) = x` goes on to `f` and `x = 1` stops here.
      if (!target || !is_call_signature(target)) return std::nullopt;
      return defined_callee(target);
    }
    case SyntaxKind::FUNCTION_DEF:
    case SyntaxKind::MACRO_DEF: {
      std::optional<SyntaxNode> head = signature_head(expression);
      if (!head) return std::nullopt;
      return defined_callee(*head);
    }
    case SyntaxKind::STRUCT_DEF:
    case SyntaxKind::ABSTRACT_DEF:
    case SyntaxKind::PRIMITIVE_DEF: {
      std::optional<SyntaxNode> head = signature_head(expression);
      // The head may hold more than the name, as in `struct P{T} <: Q`; the name being defined is
      // the leftmost one, `P`.
      std::optional<SyntaxNode> name = head ? leftmost_name(*head) : std::nullopt;
      if (!name) return std::nullopt;
      return name_token(*name);
    }
    case SyntaxKind::MODULE_DEF: {
      std::optional<SyntaxNode> signature = syntax::child_signature(expression);
      std::optional<SyntaxNode> name = signature ? syntax::child_name(*signature) : std::nullopt;
      if (!name) return std::nullopt;
      return name_token(*name);
    }
    case SyntaxKind::CONST_STMT: return const_assigned_name(expression);
    default: return std::nullopt;
  }
}

}  // namespace

// The last identifier or dot of the name decides, as for `@doc`, `Base.@doc`
// and `@Base.doc`.
bool may_document(const tree::GreenNode& node) {
  if (node.kind == syntax::raw_kind(SyntaxKind::DOC)) return true;
  if (node.kind != syntax::raw_kind(SyntaxKind::MACRO_CALL)) return false;
  std::optional<uint32_t> name = node_index_of_kind(node, SyntaxKind::MACRO_NAME);
  if (!name) return false;
  const tree::GreenNode& macro_name = *node.child(*name)->as_node();
  // Walks from the last child to the first; child nodes give no token and are skipped. For
  // `Base.@doc` the first identifier met is `doc`, which gives true. With no children the loop
  // ends at once, since the test comes before the decrement takes effect.
  for (uint32_t i = macro_name.child_count(); i-- > 0;) {
    const tree::GreenToken* token = macro_name.child_token(i);
    if (!token) continue;
    // A dot ends the search as well: its text is not `doc`, so a name that ends in a dot gives
    // false and the identifiers before it are not considered.
    if (token->kind == syntax::raw_kind(SyntaxKind::IDENT) || token->kind == syntax::raw_kind(SyntaxKind::DOT))
      return token->text() == "doc";
  }
  return false;
}

// The cheap green-tree test turns most nodes away before the parts are taken apart. The last field
// set is `form`, which `visit_doc_macro_name` later relies on to know that `documenting` is a
// macro call.
std::optional<DocumentedItem> documented_item(const SyntaxNode& node) {
  if (!may_document(node.green())) return std::nullopt;
  syntax::DocstringParts parts = syntax::docstring_parts(node);
  if (const auto* doc = std::get_if<syntax::DocNode>(&parts))
    return DocumentedItem{doc->doc, doc->literal, doc->documented, 0};
  if (const auto* call = std::get_if<syntax::DocMacroCall>(&parts))
    return DocumentedItem{call->call, call->literal, call->target, 1};
  return std::nullopt;
}

namespace {

// The types of a documented signature's parameters; their names are neither
// bound nor read, and neither are their defaults, which may name them.
void visit_signature_types(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  // For the list in `f(x::Int, y = x)`, the first argument visits `Int` alone, and the second
  // descends only to `y`, a name, and records nothing.
  switch (node.kind()) {
    case SyntaxKind::NAME: return;
    case SyntaxKind::ARG_LIST:
    case SyntaxKind::ARG:
    case SyntaxKind::PARAMETERS:
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::SPLAT_EXPR:
      for (const SyntaxNode& child : node.children()) visit_signature_types(builder, child, scope);
      return;
    case SyntaxKind::TYPE_ANNOTATION:
      for (const SyntaxNode& type : split_type_annotation(node).types) visit_node(builder, type, scope);
      return;
    case SyntaxKind::KEYWORD_ARG:
    case SyntaxKind::ASSIGNMENT_EXPR:
      // Only the target is followed, so `n::Int = 0` still reads `Int` while the default is left
      // alone.
      if (SyntaxNode target = node.first_child()) visit_signature_types(builder, target, scope);
      return;
    default: visit_node(builder, node, scope); return;
  }
}

// `"doc" area(r::Real)` documents the methods of a signature written alone:
// the function and the types are read, a `where` binds its parameters.
bool visit_documented_signature(SemanticBuilder& builder, const SyntaxNode& signature, ScopeId scope) {
  // Both refusals come before a scope is pushed or a read recorded, so the caller can fall back to
  // `visit_node` without recording anything twice.
  if (signature.kind() != SyntaxKind::CALL_EXPR && signature.kind() != SyntaxKind::WHERE_EXPR) return false;
  SplitSignature split = split_signature(signature);
  if (!split.core || split.core->kind() != SyntaxKind::CALL_EXPR) return false;
  ScopeId inner = scope;
  // Without a `where` no scope is opened, and `inner` stays the surrounding scope.
  if (!split.where_clauses.empty()) {
    TextRange range = signature.range();
    inner = push_scope(builder, ScopeKind::Let, scope, range.start, range.end);
    // The parameters must be bound before the types are visited, because a name is resolved at the
    // moment it is recorded: in `area(r::T) where T`, the read of `T` has to find this binding.
    for (const SyntaxNode& clause : split.where_clauses) declare_type_parameter(builder, clause, inner);
  }
  bool callee = true;
  for (const SyntaxNode& child : split.core->children()) {
    // The first child is the callee. It is read in the outer scope, so a `where` parameter of the
    // same name cannot capture it; `exchange` clears the flag for the children after it.
    if (std::exchange(callee, false))
      visit_node(builder, child, scope);
    else if (child.kind() == SyntaxKind::ARG_LIST)
      visit_signature_types(builder, child, inner);
    else
      visit_node(builder, child, inner);
  }
  // Visited in `inner`, so a return type that names a `where` parameter finds it.
  if (split.return_type) visit_node(builder, *split.return_type, inner);
  return true;
}

}  // namespace

// The entry is appended before the visits, so a docstring nested in the item, as in a documented
// module, comes after that of the item itself. The item is then visited exactly once, either as a
// lone signature or through the general dispatch.
void visit_documented(SemanticBuilder& builder, const DocumentedItem& item, ScopeId scope) {
  record_docstring(builder, item, scope, documented_binding(builder, item.documented, scope));
  visit_doc_macro_name(builder, item, scope);
  visit_node(builder, item.literal, scope);
  if (!visit_documented_signature(builder, item.documented, scope)) visit_node(builder, item.documented, scope);
}

// `@inline g(x) = 2x` documents what its first argument that defines a
// binding defines.
std::optional<BindingId> documented_binding(const SemanticBuilder& builder, const SyntaxNode& expression,
                                            ScopeId scope) {
  if (expression.kind() == SyntaxKind::MACRO_CALL) {
    for (const SyntaxNode& child : expression.children()) {
      if (child.kind() == SyntaxKind::MACRO_NAME) continue;
      // An argument is passed over both when it names nothing and when its name has no visible
      // binding. Nested macro calls recurse, so `@a @b g(x) = 2x` still reaches `g`.
      if (std::optional<BindingId> binding = documented_binding(builder, child, scope)) return binding;
    }
    return std::nullopt;
  }
  std::optional<SyntaxToken> identifier = documented_identifier(expression);
  if (!identifier) return std::nullopt;
  // The builder is const here, so attaching a docstring does not count as a read of the name;
  // reads come from the visits that follow.
  return lookup_visible(builder, identifier->text(), scope, false);
}

void record_docstring(SemanticBuilder& builder, const DocumentedItem& item, ScopeId scope,
                      std::optional<BindingId> binding) {
  TextRange literal = item.literal.range();
  TextRange target = item.documented.range();
  // `entry` refers into the model's list, so nothing may be appended to that list before the text
  // is filled in below.
  DocstringEntry& entry = builder.model.docstrings.emplace_back(DocstringEntry{.text = std::nullopt,
                                                                               .binding = binding,
                                                                               .start = literal.start,
                                                                               .end = literal.end,
                                                                               .target_start = target.start,
                                                                               .target_end = target.end,
                                                                               .scope = scope,
                                                                               .form = item.form});
  // A literal without a static text leaves `text` empty, but the entry stays, with its ranges and
  // binding.
  if (auto text = syntax::docstring_text(item.literal))
    entry.text = DocstringText{.text = std::move(text->text), .map = std::move(text->map)};
}

void visit_doc_macro_name(SemanticBuilder& builder, const DocumentedItem& item, ScopeId scope) {
  // `documenting` is a macro call only for form 1; returning here lets `visit_documented` call
  // this for both forms.
  if (item.form != 1) return;
  if (std::optional<SyntaxNode> name = syntax::child_macro_name(item.documenting))
    visit_macro_name(builder, *name, scope);
}

}  // namespace quelm::semantic
