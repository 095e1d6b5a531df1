// Definition heads taken apart: annotations, signatures, the defined
// operator or function name, type heads and the fields of a type body.

#include "semantic/builder/green_reads.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::OperatorToken;
using syntax::SyntaxKind;

// Nodes before `::` fill `expr` and nodes after it go into `types`, so `x::Int` gives `x` and
// [`Int`], while `::Int` leaves `expr` absent because no node precedes the colons. Callers have to
// check `expr` before using it.
TypeAnnotationParts split_type_annotation(const SyntaxNode& annotation) {
  TypeAnnotationParts parts;
  bool after_colons = false;
  for (const SyntaxElement& child : annotation.children_with_tokens()) {
    if (child.is_token()) {
      after_colons = after_colons || child.kind() == SyntaxKind::COLON_COLON;
    } else if (after_colons) {
      parts.types.push_back(child.as_node());
    } else {
      parts.expr = child.as_node();
    }
  }
  return parts;
}

// Peels return types and `where` layers one at a time, each step moving to a child, until another
// kind is reached; only a call there counts. `f(x)::Int` ends at the call and is true, `x::Int`
// ends at the name `x` and is false.
bool is_call_signature(const SyntaxNode& node) {
  SyntaxNode current = node;
  for (;;) {
    switch (current.kind()) {
      case SyntaxKind::TYPE_ANNOTATION: {
        std::optional<SyntaxNode> expr = split_type_annotation(current).expr;
        if (!expr) return false;
        current = std::move(*expr);
        break;
      }
      case SyntaxKind::WHERE_EXPR:
        current = current.first_child();
        if (!current) return false;
        break;
      default: return current.kind() == SyntaxKind::CALL_EXPR;
    }
  }
}

// Strips the wrappers from the outside in, so of nested `where` layers the outermost clauses come
// first in `where_clauses`. `core` stays absent when a `where` has no child node to continue with.
SplitSignature split_signature(const SyntaxNode& head) {
  SplitSignature signature;
  SyntaxNode current = head;
  while (current) {
    if (current.kind() == SyntaxKind::WHERE_EXPR) {
      SyntaxNode inner = current.first_child();
      // The first child is the head being qualified and its later siblings are the clauses. They
      // have to be read before `inner` is moved into `current`.
      if (inner)
        for (SyntaxNode clause = inner.next_sibling(); clause; clause = clause.next_sibling())
          signature.where_clauses.push_back(clause);
      current = std::move(inner);
      continue;
    }
    if (current.kind() == SyntaxKind::TYPE_ANNOTATION) {
      TypeAnnotationParts parts = split_type_annotation(current);
      // An annotation is a return type only when a call lies beneath it. For `x::Int` the loop
      // stops here and the whole annotation becomes `core`.
      if (parts.expr && is_call_signature(*parts.expr)) {
        // With stacked annotations the innermost decides: it replaces a type taken further out, or
        // clears it if it has none itself.
        if (parts.types.empty())
          signature.return_type.reset();
        else
          signature.return_type = parts.types.front();
        current = std::move(*parts.expr);
        continue;
      }
    }
    signature.core = std::move(current);
    break;
  }
  return signature;
}

// A cheap test by kind that lets declare_assignment avoid the handle-based readers. True is only a
// maybe: `x::Int` passes and is_call_signature then turns it down. False is final, so a kind that
// is_call_signature or operator_definition_token learns to accept has to be added here as well.
bool may_be_definition_head(const tree::GreenNode& target) {
  switch (syntax::syntax_kind_from_raw(target.kind)) {
    case SyntaxKind::TYPE_ANNOTATION:
    case SyntaxKind::WHERE_EXPR:
    case SyntaxKind::CALL_EXPR: return true;
    case SyntaxKind::BINARY_EXPR: return !is_dot_access(target);
    default: return false;
  }
}

std::optional<OperatorToken> operator_definition_token(const SyntaxNode& head) {
  std::optional<SyntaxNode> core = split_signature(head).core;
  // A dot access can also be a BINARY_EXPR, but `a.b = c` assigns to a field and defines no
  // operator.
  if (!core || core->kind() != SyntaxKind::BINARY_EXPR || is_dot_access(*core)) return std::nullopt;
  return syntax::operator_token(*core);
}

namespace {

// Of `+(a, b)`, whose callee is a bare token before the argument list.
std::optional<SyntaxToken> first_significant_token(const SyntaxNode& node) {
  for (const SyntaxElement& child : node.children_with_tokens())
    if (child.is_token() && !syntax::is_trivia(child.kind())) return child.as_token();
  return std::nullopt;
}

// Of `(+)(a, b)`: the first operator token anywhere inside the parentheses.
std::optional<SyntaxToken> first_operator_inside(const SyntaxNode& paren) {
  for (const SyntaxToken& token : paren.tokens())
    if (OperatorToken::accepts(token.kind())) return token;
  return std::nullopt;
}

}  // namespace

// Absent for a qualified callee such as `Base.show`, which is how declare_definition comes to bind
// nothing for it.
std::optional<SyntaxToken> callee_name_token(const SyntaxNode& node) {
  if (node.kind() == SyntaxKind::NAME) return name_token(node);
  if (node.kind() != SyntaxKind::CALL_EXPR) return std::nullopt;
  SyntaxNode callee = node.first_child();
  if (!callee) return std::nullopt;
  switch (callee.kind()) {
    case SyntaxKind::NAME: return name_token(callee);
    // When the argument list is the first child node, the callee is no node at all, so the search
    // runs over the tokens of the call itself.
    case SyntaxKind::ARG_LIST: return first_significant_token(node);
    case SyntaxKind::PAREN_EXPR: return first_operator_inside(callee);
    default: return std::nullopt;
  }
}

// Follows first children, since the name stands left of both the supertype and the type
// parameters: `Foo{T} <: Bar` goes to `Foo{T}`, then to `Foo`.
std::optional<SyntaxNode> leftmost_name(const SyntaxNode& node) {
  SyntaxNode current = node;
  while (current) {
    switch (current.kind()) {
      case SyntaxKind::NAME: return current;
      case SyntaxKind::BINARY_EXPR:
      case SyntaxKind::COMPARISON_EXPR:
      case SyntaxKind::CURLY_EXPR: current = current.first_child(); break;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

namespace {

// A field's name and type from `x` or `x::T`; absent for any other target.
std::optional<FieldDeclaration> declared_name(const SyntaxNode& target) {
  if (target.kind() == SyntaxKind::NAME) return FieldDeclaration{target, {}};
  if (target.kind() != SyntaxKind::TYPE_ANNOTATION) return std::nullopt;
  TypeAnnotationParts parts = split_type_annotation(target);
  if (!parts.expr || parts.expr->kind() != SyntaxKind::NAME) return std::nullopt;
  return FieldDeclaration{std::move(*parts.expr), std::move(parts.types)};
}

}  // namespace

std::optional<FieldDeclaration> field_declaration(const SyntaxNode& member) {
  // `const x::Int` declares what its first child declares.
  SyntaxNode declaration = member;
  while (declaration && declaration.kind() == SyntaxKind::CONST_STMT) declaration = declaration.first_child();
  if (!declaration) return std::nullopt;
  if (declaration.kind() != SyntaxKind::ASSIGNMENT_EXPR) return declared_name(declaration);
  SyntaxNode target = declaration.first_child();
  if (!target) return std::nullopt;
  std::optional<FieldDeclaration> field = declared_name(target);
  if (!field) return std::nullopt;
  // The default value joins the types in `parts`, after them: `x::Int = 0` yields [`Int`, `0`].
  for (SyntaxNode value = target.next_sibling(); value; value = value.next_sibling()) field->parts.push_back(value);
  return field;
}

namespace {

bool is_specialization_macro(std::string_view name) { return name == "nospecialize" || name == "specialize"; }

}  // namespace

// Gives the parameter wrapped by the macro call, which is recognised by the spelling of its name
// alone, without looking up any binding.
std::optional<SyntaxNode> specialized_parameter(const SyntaxNode& node) {
  if (node.kind() != SyntaxKind::MACRO_CALL) return std::nullopt;
  std::optional<SyntaxNode> name = syntax::child_macro_name(node);
  std::optional<SyntaxToken> ident = name ? macro_name_ident(*name) : std::nullopt;
  if (!ident || !is_specialization_macro(ident->text())) return std::nullopt;
  // `@nospecialize(x)` holds its argument in an ARG_LIST, `@nospecialize x`
  // as a child of the call.
  std::optional<SyntaxNode> arguments = syntax::child_arg_list(node);
  std::optional<SyntaxNode> argument;
  for (const SyntaxNode& child : (arguments ? *arguments : node).children()) {
    // Matters for the form without parentheses, where the macro's name is a sibling of the
    // argument.
    if (child.kind() == SyntaxKind::MACRO_NAME) continue;
    // Exactly one argument is accepted; with two, as in `@nospecialize x y`, there is no single
    // parameter to return.
    if (argument) return std::nullopt;
    argument = child;
  }
  // Removing the ARG wrapper lets callers see the bare parameter, whichever way the call was
  // written.
  if (argument && argument->kind() == SyntaxKind::ARG) {
    SyntaxNode inner = argument->first_child();
    if (!inner) return std::nullopt;
    argument = std::move(inner);
  }
  return argument;
}

}  // namespace quelm::semantic
