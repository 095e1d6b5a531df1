// Modules and type definitions. A type body is taken in two sweeps, like a
// block by the two passes: every inner definition is declared before any
// member is visited, so a constructor may call one defined below it.

#include "semantic/builder/visit_types.hpp"

#include "semantic/builder/binding_introduction.hpp"
#include "semantic/builder/visit.hpp"
#include "semantic/builder/visit_docstrings.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

namespace {

// A member of a type body as written and the expression it stands for: a
// documented field `"doc" x::Int` is the field `x::Int`.
struct BodyMember {
  std::optional<DocumentedItem> documented;
  std::optional<FieldDeclaration> field;
};

BodyMember body_member(const SyntaxNode& member) {
  BodyMember parts{.documented = documented_item(member), .field = std::nullopt};
  parts.field = field_declaration(parts.documented ? parts.documented->documented : member);
  return parts;
}

// A field's name is bound without a lookup, so two fields of one name make
// two bindings, and is never a reference; its type and default are read in
// the type body, where the type parameters are bound.
void visit_field(SemanticBuilder& builder, const BodyMember& member, ScopeId body_scope) {
  std::optional<BindingId> binding;
  std::optional<SyntaxToken> identifier = name_token(member.field->name);
  if (identifier && identifier->text() != "_") {
    TextRange range = identifier->range();
    binding = add_binding(builder, identifier->text(), BindingKind::Field, body_scope, range.start, range.end);
  }
  for (const SyntaxNode& part : member.field->parts) visit_node(builder, part, body_scope);
  if (!member.documented) return;
  const DocumentedItem& item = *member.documented;
  visit_doc_macro_name(builder, item, body_scope);
  visit_node(builder, item.literal, body_scope);
  record_docstring(builder, item, body_scope, binding);
}

}  // namespace

// The module's scope covers its body only: the keyword and the name lie
// outside it.
void visit_module(SemanticBuilder& builder, const SyntaxNode& module, ScopeId scope) {
  std::optional<SyntaxToken> identifier;
  if (std::optional<SyntaxNode> signature = syntax::child_signature(module))
    if (std::optional<SyntaxNode> name = syntax::child_name(*signature)) identifier = name_token(*name);
  // The declaration pass bound the name at this very token: no reference results.
  if (identifier) assign_name(builder, *identifier, scope, ReferenceAccess::Write);
  std::optional<SyntaxNode> body = syntax::child_block(module);
  TextRange range = body ? body->range() : module.range();
  ScopeId module_scope = push_scope(builder, ScopeKind::Module, scope, range.start, range.end);
  if (identifier) builder.model.scopes[module_scope].name = builder.names.name(identifier->text());
  if (body) visit_body(builder, *body, module_scope);
}

void visit_type_definition(SemanticBuilder& builder, const SyntaxNode& definition, ScopeId scope) {
  TextRange range = definition.range();
  ScopeId body_scope = push_scope(builder, ScopeKind::TypeBody, scope, range.start, range.end);
  if (std::optional<SyntaxNode> signature = syntax::child_signature(definition))
    if (SyntaxNode head = signature->first_child()) declare_type_head(builder, head, scope, body_scope);
  std::optional<SyntaxNode> body = syntax::child_block(definition);
  if (!body) return;
  for (const SyntaxNode& member : body->children())
    if (!body_member(member).field) declare_node(builder, member, body_scope);
  drain_deferred(builder);
  for (const SyntaxNode& member : body->children()) {
    BodyMember parts = body_member(member);
    if (parts.field)
      visit_field(builder, parts, body_scope);
    else
      visit_node(builder, member, body_scope);
  }
}

}  // namespace quelm::semantic
