// Parameters of signatures and the fields of struct bodies.

#include "semantic/summarize.hpp"
#include "semantic/summary/definitions.hpp"
#include "semantic/summary_lookups.hpp"
#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {
namespace {

// An argument of a signature taken apart: the parameter (`x::Int` of
// `x::Int=1`) and its default, either absent.
struct ArgumentParts {
  SyntaxNode param;
  SyntaxNode default_value;
};

ArgumentParts argument_parts(const SyntaxNode& argument) {
  SyntaxNode node = argument;
  // The wrapper is opened first, since the tests below look at the kind of the node inside it.
  if (node.kind() == SyntaxKind::ARG) {
    node = node.first_child();
    if (!node) return {};
  }
  // `@nospecialize(err = nothing)` is the parameter it wraps.
  if (std::optional<SyntaxNode> wrapped = specialized_parameter(node)) node = std::move(*wrapped);
  // This test has to follow the unwrapping, because the default may stand inside the macro call:
  // `@nospecialize(err = nothing)` gives `err` and `nothing`. Any other node is a parameter
  // without a default.
  if (node.kind() != SyntaxKind::KEYWORD_ARG && node.kind() != SyntaxKind::ASSIGNMENT_EXPR) return {node, {}};
  SyntaxNode target = node.first_child();
  if (!target) return {};
  return {target, target.next_sibling()};
}

// The ARG_LIST of a signature call's parentheses.
SyntaxNode argument_list(const SyntaxNode& call) {
  for (const SyntaxNode& list : call.children())
    if (list.kind() == SyntaxKind::ARG_LIST) return list;
  return {};
}

}  // namespace

// Position relative to the semicolon decides, not the presence of a default: `f(a, b=1; c=2)`
// gives the positional parameters `a` and `b` and the keyword `c`.
MethodParams method_params(const SyntaxNode& call) {
  MethodParams params;
  SyntaxNode list = argument_list(call);
  if (!list) return params;
  for (const SyntaxNode& item : list.children()) {
    if (item.kind() == SyntaxKind::PARAMETERS) {
      for (const SyntaxNode& keyword : item.children()) params.keyword.push_back(param_from_arg(keyword));
    } else {
      params.positional.push_back(param_from_arg(item));
    }
  }
  return params;
}

ParamSummary param_from_arg(const SyntaxNode& argument) {
  ArgumentParts parts = argument_parts(argument);
  // An unreadable argument still yields an empty record, so the parameters after it keep their
  // positions.
  if (!parts.param) return {};
  ParamSummary param = param_from_expr(parts.param);
  if (parts.default_value) param.default_value = collapsed_text(parts.default_value);
  return param;
}

// Works like the positional half of method_params but never turns a default into text, which
// spares that work in a walk for dispatch.
std::vector<ParamSummary> summary::dispatch_params(const SyntaxNode& call) {
  std::vector<ParamSummary> params;
  SyntaxNode list = argument_list(call);
  if (!list) return params;
  for (const SyntaxNode& item : list.children()) {
    // Keyword parameters take no part in dispatch.
    if (item.kind() == SyntaxKind::PARAMETERS) continue;
    ArgumentParts parts = argument_parts(item);
    // The empty record holds the slot, so that the count and order of the parameters stay those of
    // the signature.
    params.push_back(parts.param ? param_from_expr(parts.param) : ParamSummary{});
  }
  return params;
}

ParamSummary param_from_expr(const SyntaxNode& expr) {
  switch (expr.kind()) {
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER:
      return ParamSummary{identifier_text(expr), std::nullopt, std::nullopt, false};
    case SyntaxKind::TYPE_ANNOTATION: {
      TypeAnnotationParts parts = split_type_annotation(expr);
      // The inner expression is read first, so its name and varargs flag survive while the type is
      // replaced: for `x::A::B` the inner call gives `x` with type `A`, then the outer step sets
      // `B`. An unnamed `::Int` starts from an empty record and gets only its type.
      ParamSummary param = parts.expr ? param_from_expr(*parts.expr) : ParamSummary{};
      // `x::A::B` is an annotation around an annotation; the outer one wins.
      if (!parts.types.empty()) {
        param.type = type_expr(parts.types.front());
        // `strs::Vararg{String, N}` takes any number of arguments, as `strs::String...`.
        if (is_vararg_type(*param.type)) param.varargs = true;
      } else {
        // Clears a type that an inner annotation may have set.
        param.type.reset();
      }
      return param;
    }
    case SyntaxKind::SPLAT_EXPR: {
      // The operand is read as a parameter of its own and then marked: `xs::Int...` gives the name
      // `xs`, the type `Int` and varargs. A splat without an operand is still marked.
      SyntaxNode operand = expr.first_child();
      ParamSummary param = operand ? param_from_expr(operand) : ParamSummary{};
      param.varargs = true;
      return param;
    }
    // Other forms, such as a destructured `(a, b)`, give a record without name or type.
    default: return {};
  }
}

void struct_field_from_annotation(const SyntaxNode& annotation, std::optional<std::string> default_value,
                                  std::optional<SummaryDocstring> doc, std::vector<FieldSummary>& fields) {
  TypeAnnotationParts parts = split_type_annotation(annotation);
  // A field needs a plain name on the left; otherwise nothing is appended, and the default and
  // docstring passed in are dropped.
  if (!parts.expr) return;
  std::optional<std::string> name = identifier_text(*parts.expr);
  if (!name) return;
  std::optional<TypeExpr> type;
  if (!parts.types.empty()) type = type_expr(parts.types.front());
  fields.push_back({std::move(*name), std::move(type), std::move(default_value), std::move(doc)});
}

}  // namespace quelm::semantic
