// Parameters of signatures and the fields of struct bodies.

#include "semantic/summarize.hpp"
#include "semantic/syntax_readers.hpp"

namespace quelm::semantic {

MethodParams method_params(const SyntaxNode& call) {
  MethodParams params;
  for (const SyntaxNode& list : call.children()) {
    if (list.kind() != SyntaxKind::ARG_LIST) continue;
    for (const SyntaxNode& item : list.children()) {
      if (item.kind() == SyntaxKind::PARAMETERS) {
        for (const SyntaxNode& keyword : item.children()) params.keyword.push_back(param_from_arg(keyword));
      } else {
        params.positional.push_back(param_from_arg(item));
      }
    }
    break;
  }
  return params;
}

ParamSummary param_from_arg(const SyntaxNode& argument) {
  SyntaxNode node = argument;
  if (node.kind() == SyntaxKind::ARG) {
    node = node.first_child();
    if (!node) return {};
  }
  if (node.kind() != SyntaxKind::KEYWORD_ARG && node.kind() != SyntaxKind::ASSIGNMENT_EXPR) {
    return param_from_expr(node);
  }
  SyntaxNode target = node.first_child();
  if (!target) return {};
  ParamSummary param = param_from_expr(target);
  if (SyntaxNode value = target.next_sibling()) param.default_value = collapsed_text(value);
  return param;
}

ParamSummary param_from_expr(const SyntaxNode& expr) {
  switch (expr.kind()) {
    case SyntaxKind::NAME:
    case SyntaxKind::NONSTANDARD_IDENTIFIER:
      return ParamSummary{identifier_text(expr), std::nullopt, std::nullopt, false};
    case SyntaxKind::TYPE_ANNOTATION: {
      TypeAnnotationParts parts = split_type_annotation(expr);
      ParamSummary param = parts.expr ? param_from_expr(*parts.expr) : ParamSummary{};
      // `x::A::B` is an annotation around an annotation; the outer one wins.
      if (!parts.types.empty()) {
        param.type = type_expr(parts.types.front());
      } else {
        param.type.reset();
      }
      return param;
    }
    case SyntaxKind::SPLAT_EXPR: {
      SyntaxNode operand = expr.first_child();
      ParamSummary param = operand ? param_from_expr(operand) : ParamSummary{};
      param.varargs = true;
      return param;
    }
    default: return {};
  }
}

void struct_field_from_annotation(const SyntaxNode& annotation, std::optional<std::string> default_value,
                                  std::optional<SummaryDocstring> doc, std::vector<FieldSummary>& fields) {
  TypeAnnotationParts parts = split_type_annotation(annotation);
  if (!parts.expr) return;
  std::optional<std::string> name = identifier_text(*parts.expr);
  if (!name) return;
  std::optional<TypeExpr> type;
  if (!parts.types.empty()) type = type_expr(parts.types.front());
  fields.push_back({std::move(*name), std::move(type), std::move(default_value), std::move(doc)});
}

}  // namespace quelm::semantic
