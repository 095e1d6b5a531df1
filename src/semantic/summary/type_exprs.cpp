// Types as summaries keep them: structure where the shape is known (names,
// braces, type variables), collapsed source text otherwise.

#include <algorithm>

#include "semantic/summarize.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::semantic {
namespace {

// The fallback for shapes without a structure of their own: the source text survives, so a reader
// can still show the type.
TypeExpr raw_type(const SyntaxNode& node) { return TypeExpr{TypeRaw{collapsed_text(node)}}; }

// The null test comes first, so a missing node gives false and its kind is not asked for.
bool is_name_node(const SyntaxNode& node) {
  return node && (node.kind() == SyntaxKind::NAME || node.kind() == SyntaxKind::NONSTANDARD_IDENTIFIER);
}

// Turns `Head{args}` into a union, a tuple or an applied type. The arguments go through
// `type_expr` again, so nested braces such as `Vector{Union{A, B}}` keep their structure.
TypeExpr curly_type(const SyntaxNode& node) {
  SyntaxNode head = node.first_child();
  if (!head) return raw_type(node);
  std::vector<TypeExpr> args = curly_type_args(node);
  // Union and Tuple are recognized by their bare names only. A dotted head such as `Core.Union{A}`
  // becomes an applied type whose base is the path.
  if (head.kind() == SyntaxKind::NAME) {
    std::optional<std::string> text = identifier_text(head);
    if (text == "Union") return TypeExpr{TypeUnion{std::move(args)}};
    if (text == "Tuple") return TypeExpr{TypeTuple{std::move(args)}};
  }
  return TypeExpr{TypeApplied{type_expr(head), std::move(args)}};
}

// The operands and operator tokens of a binary or comparison form, trivia
// left out: `L <: T <: U` gives [L, T, U] and [<:, <:].
struct OperatorForm {
  std::vector<SyntaxNode> operands;
  std::vector<SyntaxKind> operators;
};

OperatorForm operator_form(const SyntaxNode& node) {
  OperatorForm form;
  for (const auto& element : node.children_with_tokens()) {
    if (element.is_node()) {
      // Operands and operators land in separate lists, so callers must check both lengths before
      // they index into them.
      form.operands.push_back(element.as_node());
    } else if (syntax::OperatorToken::accepts(element.as_token().kind())) {
      form.operators.push_back(element.as_token().kind());
    }
  }
  return form;
}

// `T <: X` and `T >: X`; anything else is kept as text.
TypeExpr bounded_type_var(const SyntaxNode& node) {
  OperatorForm form = operator_form(node);
  if (form.operands.size() == 2 && is_name_node(form.operands[0]) && form.operators.size() == 1) {
    // The name is the left operand for both operators. The bounds are stored lower first, then
    // upper: `T <: Real` fills the upper one and `T >: Int` the lower one, with the other left
    // empty.
    std::string name = identifier_text(form.operands[0]).value_or("");
    if (form.operators[0] == SyntaxKind::SUBTYPE) {
      return TypeExpr{TypeVar{std::move(name), std::nullopt, type_expr(form.operands[1])}};
    }
    if (form.operators[0] == SyntaxKind::SUPERTYPE) {
      return TypeExpr{TypeVar{std::move(name), type_expr(form.operands[1]), std::nullopt}};
    }
  }
  return raw_type(node);
}

// `L <: T <: U`.
TypeExpr doubly_bounded_type_var(const SyntaxNode& node) {
  OperatorForm form = operator_form(node);
  bool subtypes = form.operators.size() == 2 && form.operators[0] == SyntaxKind::SUBTYPE &&
                  form.operators[1] == SyntaxKind::SUBTYPE;
  // The variable is the middle operand, so that is the one that must be a name. With `>:` in
  // either place, as in `U >: T >: L`, the source text is kept instead.
  if (form.operands.size() != 3 || !subtypes || !is_name_node(form.operands[1])) return raw_type(node);
  return TypeExpr{TypeVar{identifier_text(form.operands[1]).value_or(""), type_expr(form.operands[0]),
                          type_expr(form.operands[2])}};
}

}  // namespace

// Works together with `curly_type`, which calls back for the head and the arguments. An unknown
// node kind is no error; it ends as raw text.
TypeExpr type_expr(const SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER: return TypeExpr{TypePath{{identifier_text(node).value_or("")}}};
    case SyntaxKind::BINARY_EXPR:
    case SyntaxKind::COMPARISON_EXPR:
      // `Base.Dict` becomes the path [Base, Dict]. Other operators, and comparison forms in
      // general, fail `type_name_path` and stay text.
      if (std::optional<std::vector<std::string>> path = type_name_path(node)) {
        return TypeExpr{TypePath{std::move(*path)}};
      }
      return raw_type(node);
    case SyntaxKind::PAREN_EXPR: {
      // Parentheses add no layer of their own: `(Int)` gives the same result as `Int`. Empty ones
      // have no inner node and are kept as text.
      SyntaxNode inner = node.first_child();
      return inner ? type_expr(inner) : raw_type(node);
    }
    case SyntaxKind::CURLY_EXPR: return curly_type(node);
    default: return raw_type(node);
  }
}

std::optional<std::vector<std::string>> type_name_path(const SyntaxNode& node) {
  if (node.kind() != SyntaxKind::BINARY_EXPR || !has_child_token(node, SyntaxKind::DOT)) return std::nullopt;
  std::vector<std::string> segments;
  SyntaxNode current = node;
  // Dotted names nest to the left, so `A.B.C` is `A.B` followed by `C`. The loop collects C and B
  // while stepping left, A is added after it, and the reversal gives [A, B, C].
  while (current.kind() == SyntaxKind::BINARY_EXPR && has_child_token(current, SyntaxKind::DOT)) {
    SyntaxNode left = current.first_child();
    SyntaxNode right = left ? left.next_sibling() : SyntaxNode();
    if (!right || right.kind() != SyntaxKind::NAME) return std::nullopt;
    segments.push_back(identifier_text(right).value_or(""));
    current = left;
  }
  // The chain must end in a plain name. Something like `f(x).T` gives nullopt, not a shortened
  // path.
  if (current.kind() != SyntaxKind::NAME) return std::nullopt;
  segments.push_back(identifier_text(current).value_or(""));
  std::reverse(segments.begin(), segments.end());
  return segments;
}

// An item may be wrapped in an ARG node or stand bare, and both are read alike. An ARG without a
// child node adds nothing, so the result can be shorter than the item list.
std::vector<TypeExpr> curly_type_args(const SyntaxNode& node) {
  std::vector<TypeExpr> args;
  for (const SyntaxNode& item : arg_list_items(node)) {
    if (item.kind() != SyntaxKind::ARG) {
      args.push_back(type_expr(item));
    } else if (SyntaxNode inner = item.first_child()) {
      args.push_back(type_expr(inner));
    }
  }
  return args;
}

// Appends to `params` without clearing it. Containers are flattened by recursion, and each node
// that is not a container adds exactly one entry: `{T, S <: Real}` adds T without bounds, then S
// with the upper bound Real.
void where_type_params(const SyntaxNode& node, std::vector<TypeExpr>& params) {
  switch (node.kind()) {
    case SyntaxKind::BRACES:
    case SyntaxKind::ARG_LIST:
    case SyntaxKind::ARG:
      for (const SyntaxNode& child : node.children()) where_type_params(child, params);
      return;
    case SyntaxKind::NAME:
      params.push_back(TypeExpr{TypeVar{identifier_text(node).value_or(""), std::nullopt, std::nullopt}});
      return;
    case SyntaxKind::BINARY_EXPR: params.push_back(bounded_type_var(node)); return;
    case SyntaxKind::COMPARISON_EXPR: params.push_back(doubly_bounded_type_var(node)); return;
    default: params.push_back(raw_type(node)); return;
  }
}

// Takes just the contents of the ARG_LIST children, so the head is left out: `Foo{A, B}` gives A
// and B. Without such a list the result is empty.
std::vector<SyntaxNode> arg_list_items(const SyntaxNode& node) {
  std::vector<SyntaxNode> items;
  for (const SyntaxNode& list : node.children()) {
    if (list.kind() != SyntaxKind::ARG_LIST) continue;
    for (const SyntaxNode& item : list.children()) items.push_back(item);
  }
  return items;
}

}  // namespace quelm::semantic
