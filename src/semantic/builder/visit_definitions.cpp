// Assignments, function and macro definitions, anonymous functions and `do`
// blocks. Every scope made here is a Function scope.

#include "semantic/builder/visit_definitions.hpp"

#include "semantic/builder/binding_introduction.hpp"
#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/visit.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

ScopeId push_function_scope(SemanticBuilder& builder, ScopeId parent, TextRange range) {
  return push_scope(builder, ScopeKind::Function, parent, range.start, range.end);
}

// `f(x) = x + 1`: the parameters and the right side live in a scope over
// the whole assignment.
void visit_short_definition(SemanticBuilder& builder, const SyntaxNode& assignment, const SyntaxNode& head,
                            ScopeId scope) {
  ScopeId function = push_function_scope(builder, scope, assignment.range());
  declare_signature(builder, head, scope, function);
  visit_tail(builder, assignment, function);
}

// `a ⊕ b = a * b` defines a method of `⊕`: its operands are the parameters.
// A return type, as in `(a ⊕ b)::R = ...`, is read in the method's scope,
// like that of a call-form definition.
void visit_infix_definition(SemanticBuilder& builder, const SyntaxNode& assignment, const SyntaxNode& head,
                            ScopeId scope) {
  ScopeId function = push_function_scope(builder, scope, assignment.range());
  SplitSignature split = split_signature(head);
  for (const SyntaxNode& clause : split.where_clauses) declare_type_parameter(builder, clause, function);
  if (split.core)
    for (const SyntaxNode& operand : split.core->children())
      declare_pattern(builder, operand, function, BindingKind::Parameter);
  if (split.return_type) visit_node(builder, *split.return_type, function);
  visit_tail(builder, assignment, function);
}

// `const Pairs{N} = NTuple{N,Int}` names a type: `Pairs` is written where
// the assignment stands, and `N` is a type parameter of the right side.
bool visit_parametric_alias(SemanticBuilder& builder, const SyntaxNode& assignment, const SyntaxNode& head,
                            ScopeId scope) {
  SyntaxNode name = head.first_child();
  if (!name || name.kind() != SyntaxKind::NAME) return false;
  if (std::optional<SyntaxToken> token = name_token(name)) assign_name(builder, *token, scope, ReferenceAccess::Write);
  TextRange range = assignment.range();
  ScopeId alias = push_scope(builder, ScopeKind::Let, scope, range.start, range.end);
  for (SyntaxNode list = name.next_sibling(); list; list = list.next_sibling())
    if (list.kind() == SyntaxKind::ARG_LIST)
      for (const SyntaxNode& parameter : list.children()) declare_type_parameter(builder, parameter, alias);
  visit_tail(builder, assignment, alias);
  return true;
}

}  // namespace

// `Vector{T} where T` as a value binds `T` for the type before `where`; the
// parameters of an outer `where` are seen by an inner one.
void visit_where(SemanticBuilder& builder, const SyntaxNode& where, ScopeId scope) {
  TextRange range = where.range();
  ScopeId inner = push_scope(builder, ScopeKind::Let, scope, range.start, range.end);
  SyntaxNode type = where.first_child();
  for (SyntaxNode clause = type ? type.next_sibling() : SyntaxNode(); clause; clause = clause.next_sibling())
    declare_type_parameter(builder, clause, inner);
  if (type) visit_node(builder, type, inner);
}

void visit_assignment(SemanticBuilder& builder, const SyntaxNode& assignment, ScopeId scope) {
  visit_assignment(builder, WalkedNode(assignment), scope);
}

// Only a target that can be a method head needs the handle-based readers;
// `x = 1`, `a, b = t` and `a.b = c` are taken on the green tree.
void visit_assignment(SemanticBuilder& builder, const WalkedNode& assignment, ScopeId scope) {
  std::optional<uint32_t> target_index = node_index(assignment.green());
  if (!target_index) return;
  WalkedNode target(assignment, *target_index);
  switch (assignment_operator_class(assignment.green())) {
    // `x .= y` and `x .&= y` write into `x` in place: a read, no binding.
    case AssignmentOperatorClass::DottedUpdating: visit_node(builder, target, scope); break;
    case AssignmentOperatorClass::Updating:
      bind_assignment_target(builder, target, scope, ReferenceAccess::ReadWrite);
      break;
    case AssignmentOperatorClass::Plain:
      if (may_be_definition_head(target.green())) {
        if (is_call_signature(target)) {
          visit_short_definition(builder, assignment, target, scope);
          return;
        }
        if (operator_definition_token(target)) {
          visit_infix_definition(builder, assignment, target, scope);
          return;
        }
      }
      if (target.kind() == SyntaxKind::CURLY_EXPR && visit_parametric_alias(builder, assignment, target, scope)) return;
      bind_assignment_target(builder, target, scope, ReferenceAccess::Write);
      break;
  }
  // The right side is read where the assignment stands.
  visit_children_after_first(builder, assignment, scope);
}

// The body is walked on the green tree; the head goes to the handle-based
// signature readers.
void visit_definition(SemanticBuilder& builder, const WalkedNode& definition, ScopeId scope) {
  const tree::GreenNode& green = definition.green();
  std::optional<uint32_t> signature = node_index_of_kind(green, SyntaxKind::SIGNATURE);
  std::optional<uint32_t> body = node_index_of_kind(green, SyntaxKind::BLOCK);
  ScopeId function = push_function_scope(builder, scope, definition.range());
  if (signature) {
    WalkedNode walked_signature(definition, *signature);
    if (std::optional<uint32_t> head = node_index(walked_signature.green()))
      declare_signature(builder, WalkedNode(walked_signature, *head), scope, function);
  }
  if (!body) return;
  bool is_macro = definition.kind() == SyntaxKind::MACRO_DEF;
  builder.macro_bodies += is_macro ? 1 : 0;
  visit_body(builder, WalkedNode(definition, *body), function);
  builder.macro_bodies -= is_macro ? 1 : 0;
}

void visit_arrow(SemanticBuilder& builder, const SyntaxNode& arrow, ScopeId scope) {
  ScopeId function = push_function_scope(builder, scope, arrow.range());
  if (SyntaxNode parameters = arrow.first_child()) {
    if (parameters.kind() == SyntaxKind::TUPLE_EXPR)
      declare_parameters(builder, parameters, function, false);
    else
      declare_pattern(builder, parameters, function, BindingKind::Parameter);
  }
  visit_tail(builder, arrow, function);
}

void visit_do_block(SemanticBuilder& builder, const SyntaxNode& do_block, ScopeId scope) {
  std::optional<SyntaxNode> parameters;
  std::optional<SyntaxNode> body;
  // The call that receives the block is read outside the block's scope.
  for (const SyntaxNode& child : do_block.children()) {
    if (child.kind() == SyntaxKind::DO_PARAMS) {
      if (!parameters) parameters = child;
    } else if (child.kind() == SyntaxKind::BLOCK) {
      if (!body) body = child;
    } else {
      visit_node(builder, child, scope);
    }
  }
  uint32_t start = parameters ? parameters->offset() : body ? body->offset() : do_block.offset();
  ScopeId function = push_scope(builder, ScopeKind::Function, scope, start, do_block.range().end);
  if (parameters) declare_parameters(builder, *parameters, function, false);
  if (body) visit_body(builder, *body, function);
}

}  // namespace quelm::semantic
