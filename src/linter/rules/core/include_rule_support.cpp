/*
 * Turns the include problems already found for a file into diagnostics on the include calls that
 * spell them. `include_call_path` reduces a call to the text and range of its string literal, and
 * `check_node` matches that text against the problems whose kind the rule's endings list.
 * `include_graph_available` is the gate behind the rule's `can_report`.
 */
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
  // The optional is tested again here because the next line dereferences it, so the method doesn't
  // depend on `can_report` having been asked first.
  if (!element.is_node() || !context.include_problems()) return;
  std::span<const IncludeProblem> problems = *context.include_problems();
  // Serves as both test and lookup: null means the problem's kind isn't this rule's, and otherwise
  // the pointer leads to the entry with the ending to print.
  auto ending_of = [&](const IncludeProblem& problem) {
    auto found = std::ranges::find(texts_.endings, problem.kind, &IncludeProblemEnding::kind);
    return found == texts_.endings.end() ? nullptr : &*found;
  };
  // Most files have no include problem and most calls are no `include`.
  if (std::ranges::none_of(problems, ending_of) || callee_name(element.as_node()) != "include") return;
  std::optional<IncludeCallPath> path = include_call_path(element.as_node());
  if (!path) return;
  // Every call that spells a problem's path is reported, whatever its index.
  auto named = std::ranges::find_if(
      problems, [&](const IncludeProblem& problem) { return ending_of(problem) && problem.literal == path->text; });
  if (named == problems.end()) return;
  // `ending_of` can't be null here, since the search above accepted only a problem that has an
  // ending.
  std::string_view body_after = ending_of(*named)->body_after;
  std::string body;
  // The extra 4 covers the two quotes around the path and the two characters of `: ` before a
  // reason.
  body.reserve(texts_.body_before.size() + path->text.size() + body_after.size() + named->reason.size() + 4);
  body.append(texts_.body_before).append("\"").append(path->text).append("\"").append(body_after);
  if (!named->reason.empty()) body.append(": ").append(named->reason);
  out.push_back(Diagnostic::make(texts_.id, path->start, path->end, std::move(body)));
}

}  // namespace quelm::linter::rules
