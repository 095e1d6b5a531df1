#include "semantic/builder/binding_introduction.hpp"

#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/visit.hpp"
#include "semantic/builder/visit_macros.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

void bind_new_name(SemanticBuilder& builder, const WalkedNode& name, ScopeId scope, BindingKind kind) {
  std::optional<IdentifierAt> identifier = name_identifier(name.green(), name.offset());
  if (!identifier || identifier->text == "_") return;
  add_binding(builder, identifier->text, kind, scope, identifier->range.start, identifier->range.end);
}

void assign_name_of(SemanticBuilder& builder, const SyntaxNode& name, ScopeId scope) {
  if (std::optional<SyntaxToken> identifier = name_token(name))
    assign_name(builder, *identifier, scope, ReferenceAccess::Write);
}

// `T{S}(x)`: the type is read outside, its parameters inside the method.
void declare_curly_callee(SemanticBuilder& builder, const SyntaxNode& curly, ScopeId outer, ScopeId inner) {
  bool first = true;
  for (const SyntaxNode& child : curly.children()) {
    visit_node(builder, child, first ? outer : inner);
    first = false;
  }
}

// `==(a, b) = ...` adds a method to the operator its callee token names.
void use_callee_operator(SemanticBuilder& builder, const SyntaxNode& call, ScopeId outer) {
  for (const syntax::SyntaxElement& element : call.children_with_tokens()) {
    if (element.is_node()) return;
    const SyntaxToken& token = element.as_token();
    if (syntax::OperatorToken::accepts(token.kind()))
      return use_operator(builder, token.text(), token.range().start, outer);
  }
}

void declare_call_signature(SemanticBuilder& builder, const SyntaxNode& call, ScopeId outer, ScopeId inner) {
  use_callee_operator(builder, call, outer);
  bool first = true;
  for (const SyntaxNode& child : call.children()) {
    if (!first) {
      if (child.kind() == SyntaxKind::ARG_LIST)
        declare_parameters(builder, child, inner, false);
      else
        visit_node(builder, child, inner);
      continue;
    }
    first = false;
    switch (child.kind()) {
      case SyntaxKind::NAME: assign_name_of(builder, child, outer); break;
      // A callable-object head: `(f::T)(x)` binds `f` like a parameter.
      case SyntaxKind::PAREN_EXPR:
      case SyntaxKind::TUPLE_EXPR:
      case SyntaxKind::ARG_LIST: declare_parameters(builder, child, inner, false); break;
      case SyntaxKind::CURLY_EXPR: declare_curly_callee(builder, child, outer, inner); break;
      // A qualified callee such as `Base.show` is a read.
      default: visit_node(builder, child, outer); break;
    }
  }
}

// `Int <: T <: Real` binds its middle operand; other lengths bind the first.
void declare_comparison_parameter(SemanticBuilder& builder, const SyntaxNode& comparison, ScopeId scope) {
  SyntaxNode operands[3];
  uint32_t count = 0;
  for (const SyntaxNode& child : comparison.children())
    if (count++ < 3) operands[count - 1] = child;
  if (count != 3) {
    if (count > 0) declare_type_parameter(builder, operands[0], scope);
    visit_children_after_first(builder, comparison, scope);
    return;
  }
  visit_node(builder, operands[0], scope);
  declare_type_parameter(builder, operands[1], scope);
  visit_node(builder, operands[2], scope);
}

}  // namespace

void bind_assignment_target(SemanticBuilder& builder, const SyntaxNode& target, ScopeId scope, ReferenceAccess access) {
  bind_assignment_target(builder, WalkedNode(target), scope, access);
}

// Targets are taken apart on the green tree: most are a plain name or a
// tuple of names and need no handle.
void bind_assignment_target(SemanticBuilder& builder, const WalkedNode& target, ScopeId scope, ReferenceAccess access) {
  const tree::GreenNode& green = target.green();
  switch (target.kind()) {
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::TUPLE_EXPR:
    case SyntaxKind::BARE_TUPLE_EXPR:
    // `(; a, b) = nt` destructures properties: the names after `;` are written.
    case SyntaxKind::PARAMETERS:
    case SyntaxKind::ARG:
    case SyntaxKind::SPLAT_EXPR:
      for (uint32_t i = 0; i < green.child_count(); ++i)
        if (!green.child_is_token(i)) bind_assignment_target(builder, WalkedNode(target, i), scope, access);
      break;
    case SyntaxKind::NAME:
      if (std::optional<IdentifierAt> identifier = name_identifier(green, target.offset()))
        assign_name(builder, identifier->text, identifier->range, scope, access);
      break;
    case SyntaxKind::TYPE_ANNOTATION:
      if (std::optional<uint32_t> annotated = node_index(green))
        bind_assignment_target(builder, WalkedNode(target, *annotated), scope, access);
      visit_children_after_first(builder, target, scope);
      break;
    default: visit_node(builder, target, scope); break;
  }
}

void declare_parameters(SemanticBuilder& builder, const SyntaxNode& list, ScopeId scope, bool keyword) {
  declare_parameters(builder, WalkedNode(list), scope, keyword);
}

// Parameter lists are met at every method: they are read on the green tree.
void declare_parameters(SemanticBuilder& builder, const WalkedNode& list, ScopeId scope, bool keyword) {
  BindingKind kind = keyword ? BindingKind::Keyword : BindingKind::Parameter;
  const tree::GreenNode& green = list.green();
  for (uint32_t i = 0; i < green.child_count(); ++i) {
    if (green.child_is_token(i)) continue;
    WalkedNode child(list, i);
    switch (child.kind()) {
      case SyntaxKind::ARG:
        for_each_child_node(child, [&](const WalkedNode& part) { declare_pattern(builder, part, scope, kind); });
        break;
      case SyntaxKind::KEYWORD_ARG:
        // The default is read before its own parameter is bound: in
        // `norm::Function = norm` it names the outer `norm`.
        visit_children_after_first(builder, child, scope);
        if (std::optional<uint32_t> parameter = node_index(child.green()))
          declare_pattern(builder, WalkedNode(child, *parameter), scope, kind);
        break;
      case SyntaxKind::PARAMETERS: declare_parameters(builder, child, scope, true); break;
      default: declare_pattern(builder, child, scope, kind); break;
    }
  }
}

void declare_pattern(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope, BindingKind kind) {
  declare_pattern(builder, WalkedNode(node), scope, kind);
}

namespace {

// `x::T` and `::T`: the annotated pattern, the last node before the `::`, is
// declared; the types after it are read.
void declare_annotated_pattern(SemanticBuilder& builder, const WalkedNode& annotation, ScopeId scope,
                               BindingKind kind) {
  const tree::GreenNode& green = annotation.green();
  uint32_t count = green.child_count();
  uint32_t colons = count;
  std::optional<uint32_t> expr;
  for (uint32_t i = 0; i < count && colons == count; ++i) {
    tree::GreenElementRef child = green.child(i);
    if (!child->is_token)
      expr = i;
    else if (child->kind == syntax::raw_kind(SyntaxKind::COLON_COLON))
      colons = i;
  }
  if (expr) declare_pattern(builder, WalkedNode(annotation, *expr), scope, kind);
  for (uint32_t i = colons + 1; i < count; ++i)
    if (!green.child_is_token(i)) visit_node(builder, WalkedNode(annotation, i), scope);
}

// `@nospecialize(err = nothing)` and `@specialize x::T` in a signature are
// the parameter they wrap: the macro's name is a use, its argument binds
// like any parameter and its default is read.
bool declare_specialized_parameter(SemanticBuilder& builder, const WalkedNode& call, ScopeId scope, BindingKind kind) {
  if (kind != BindingKind::Parameter && kind != BindingKind::Keyword) return false;
  std::optional<SyntaxNode> parameter = specialized_parameter(call);
  if (!parameter) return false;
  if (std::optional<SyntaxNode> name = syntax::child_macro_name(call)) visit_macro_name(builder, *name, scope);
  if (parameter->kind() != SyntaxKind::KEYWORD_ARG) {
    declare_pattern(builder, *parameter, scope, kind);
    return true;
  }
  if (SyntaxNode target = parameter->first_child()) declare_pattern(builder, target, scope, kind);
  visit_children_after_first(builder, *parameter, scope);
  return true;
}

}  // namespace

void declare_pattern(SemanticBuilder& builder, const WalkedNode& node, ScopeId scope, BindingKind kind) {
  switch (node.kind()) {
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::TUPLE_EXPR:
    // `for (; a) in xs` and `f((; a, b))` destructure properties.
    case SyntaxKind::PARAMETERS:
    case SyntaxKind::ARG:
    case SyntaxKind::SPLAT_EXPR:
      for_each_child_node(node, [&](const WalkedNode& child) { declare_pattern(builder, child, scope, kind); });
      break;
    case SyntaxKind::TYPE_ANNOTATION: declare_annotated_pattern(builder, node, scope, kind); break;
    // A positional default, read before its parameter is bound (`f(x = x)`
    // reads the outer `x`).
    case SyntaxKind::ASSIGNMENT_EXPR:
      visit_children_after_first(builder, node, scope);
      if (std::optional<uint32_t> target = node_index(node.green()))
        declare_pattern(builder, WalkedNode(node, *target), scope, kind);
      break;
    case SyntaxKind::NAME: bind_new_name(builder, node, scope, kind); break;
    case SyntaxKind::MACRO_CALL:
      if (!declare_specialized_parameter(builder, node, scope, kind)) visit_node(builder, node, scope);
      break;
    default: visit_node(builder, node, scope); break;
  }
}

void declare_signature(SemanticBuilder& builder, const SyntaxNode& signature, ScopeId outer, ScopeId inner) {
  SplitSignature split = split_signature(signature);
  for (const SyntaxNode& clause : split.where_clauses) declare_type_parameter(builder, clause, inner);
  if (split.core) {
    const SyntaxNode& core = *split.core;
    switch (core.kind()) {
      case SyntaxKind::NAME: assign_name_of(builder, core, outer); break;
      // An anonymous `function (x, y)`.
      case SyntaxKind::TUPLE_EXPR: declare_parameters(builder, core, inner, false); break;
      case SyntaxKind::CALL_EXPR: declare_call_signature(builder, core, outer, inner); break;
      default: visit_node(builder, core, inner); break;
    }
  }
  if (split.return_type) visit_node(builder, *split.return_type, inner);
}

void declare_type_head(SemanticBuilder& builder, const SyntaxNode& head, ScopeId outer, ScopeId inner) {
  switch (head.kind()) {
    case SyntaxKind::NAME: assign_name_of(builder, head, outer); break;
    // `T <: S`: the supertype is read inside the type body.
    case SyntaxKind::BINARY_EXPR:
    case SyntaxKind::COMPARISON_EXPR:
      if (SyntaxNode type = head.first_child()) declare_type_head(builder, type, outer, inner);
      visit_children_after_first(builder, head, inner);
      break;
    case SyntaxKind::CURLY_EXPR: {
      SyntaxNode name = head.first_child();
      if (name && name.kind() == SyntaxKind::NAME) assign_name_of(builder, name, outer);
      for (const SyntaxNode& list : syntax::children_of_kind(head, SyntaxKind::ARG_LIST))
        for (const SyntaxNode& parameter : list.children()) declare_type_parameter(builder, parameter, inner);
      break;
    }
    default: visit_node(builder, head, inner); break;
  }
}

void declare_type_parameter(SemanticBuilder& builder, const SyntaxNode& node, ScopeId scope) {
  switch (node.kind()) {
    case SyntaxKind::NAME: bind_new_name(builder, WalkedNode(node), scope, BindingKind::TypeParameter); break;
    // `T <: Real` and `T >: Int` bind T and read the bound.
    case SyntaxKind::BINARY_EXPR:
      if (SyntaxNode parameter = node.first_child()) declare_type_parameter(builder, parameter, scope);
      visit_children_after_first(builder, node, scope);
      break;
    case SyntaxKind::COMPARISON_EXPR: declare_comparison_parameter(builder, node, scope); break;
    case SyntaxKind::BRACES:
    case SyntaxKind::ARG:
      for (const SyntaxNode& child : node.children()) declare_type_parameter(builder, child, scope);
      break;
    default: visit_node(builder, node, scope); break;
  }
}

}  // namespace quelm::semantic
