// Flags a static `include("path")` whose target leads back to this file.

#include <array>
#include <memory>

#include "linter/rules/core/include_rule_support.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;

constexpr std::string_view ID = "include-cycle";

constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"A file (here `example.jl`) that includes itself:", "include(\"example.jl\")\n"},
};

class IncludeCycle final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a static `include(\"path\")` whose target transitively `include`s this file again — including a "
           "file that includes itself. Running such a file recurses without end. Every linted file on the cycle "
           "is flagged at its own `include` call; a file merely included twice along different paths (a diamond) "
           "is not a cycle.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }
  bool can_report(const LintContext& context) const override { return include_graph_available(context); }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    report_include_problem(element, context, IncludeProblemKind::Cycle, ID,
                           "include cycle: ", " transitively includes this file", out);
  }
};

}  // namespace

std::unique_ptr<const Rule> include_cycle_rule() { return std::make_unique<IncludeCycle>(); }

}  // namespace quelm::linter::rules
