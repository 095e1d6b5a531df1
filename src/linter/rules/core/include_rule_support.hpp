#pragma once
// What the three include rules share: they report the problems that the
// run's include graph found, on the include calls the problems name. They
// never touch the file system.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "linter/include_problem.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"

namespace quelm::linter::rules {

// The unescaped path of a static include call: `include("a.jl")` with a
// plain string literal. Absent for `include(f)`, `include("$d/a.jl")`,
// `M.include("a.jl")`, `include(raw"a.jl")` and every other call.
struct IncludeCallPath {
  std::string text;
  uint32_t start = 0;  // the string literal, quotes included
  uint32_t end = 0;
};
std::optional<IncludeCallPath> include_call_path(const syntax::SyntaxNode& call);

// Only a lint that built an include graph for a file with a path can report
// include problems; elsewhere (the language server) the rules are dormant.
bool include_graph_available(const LintContext& context);

// A kind of problem a per-call include rule reports, with the end of its
// body.
struct IncludeProblemEnding {
  IncludeProblemKind kind = IncludeProblemKind::Missing;
  std::string_view body_after;
};

// What tells the per-call include rules apart: missing-include-file and
// include-cycle differ only in these.
struct IncludeCallRuleTexts {
  std::string_view id;
  Severity severity = Severity::Warning;
  std::string_view description;
  RuleExample example;
  // The body is `body_before`, the quoted path, then the `body_after` of the
  // problem's kind.
  std::string_view body_before;
  std::span<const IncludeProblemEnding> endings;
};

// A rule that reports, on every static include call whose literal names a
// problem of one of its kinds, one diagnostic over the literal. It holds only a
// reference to its static texts.
class IncludeCallRule final : public Rule {
 public:
  explicit IncludeCallRule(const IncludeCallRuleTexts& texts) : texts_(texts) {}

  std::string_view id() const override { return texts_.id; }
  Severity default_severity() const override { return texts_.severity; }
  std::string_view description() const override { return texts_.description; }
  std::span<const RuleExample> examples() const override { return {&texts_.example, 1}; }
  std::span<const syntax::SyntaxKind> node_kinds() const override;
  bool can_report(const LintContext& context) const override { return include_graph_available(context); }
  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override;

 private:
  const IncludeCallRuleTexts& texts_;
};

}  // namespace quelm::linter::rules
