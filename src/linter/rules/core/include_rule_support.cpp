#include "linter/rules/core/include_rule_support.hpp"

#include <algorithm>
#include <array>

#include "linter/rules/rule_support.hpp"
#include "semantic/include_calls.hpp"

namespace quelm::linter::rules {

using syntax::SyntaxNode;

std::optional<IncludeCallPath> include_call_path(const SyntaxNode& call) {
  if (call.kind() != syntax::SyntaxKind::CALL_EXPR) return std::nullopt;
  std::optional<SyntaxNode> literal = semantic::include_call_path_argument(call);
  if (!literal) return std::nullopt;
  std::optional<std::string> text = semantic::string_literal_text(*literal);
  if (!text) return std::nullopt;
  return IncludeCallPath{std::move(*text), literal->range().start, literal->range().end};
}

bool include_graph_available(const LintContext& context) {
  return context.path().has_value() && context.include_problems().has_value();
}

std::span<const syntax::SyntaxKind> IncludeCallRule::node_kinds() const {
  static constexpr std::array KINDS = {syntax::SyntaxKind::CALL_EXPR};
  return KINDS;
}

void IncludeCallRule::check_node(const syntax::SyntaxElement& element, const LintContext& context,
                                 Diagnostics& out) const {
  if (!element.is_node() || !context.include_problems()) return;
  std::span<const IncludeProblem> problems = *context.include_problems();
  auto of_kind = [&](const IncludeProblem& problem) { return problem.kind == texts_.kind; };
  // Most files have no include problem and most calls are no `include`.
  if (std::ranges::none_of(problems, of_kind) || callee_name(element.as_node()) != "include") return;
  std::optional<IncludeCallPath> path = include_call_path(element.as_node());
  if (!path) return;
  // Every call that spells a problem's path is reported, whatever its index.
  bool named = std::ranges::any_of(
      problems, [&](const IncludeProblem& problem) { return of_kind(problem) && problem.literal == path->text; });
  if (!named) return;
  std::string body;
  body.reserve(texts_.body_before.size() + path->text.size() + texts_.body_after.size() + 2);
  body.append(texts_.body_before).append("\"").append(path->text).append("\"").append(texts_.body_after);
  out.push_back(Diagnostic::make(texts_.id, path->start, path->end, std::move(body)));
}

}  // namespace quelm::linter::rules
