// Flags a static `include("path")` whose target does not exist.

#include <array>
#include <memory>

#include "linter/rules/core/include_rule_support.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;

constexpr std::string_view ID = "missing-include-file";

constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"Including a file that does not exist:", "include(\"missing.jl\")\n"},
};

class MissingIncludeFile final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag a static `include(\"path\")` whose target does not exist on disk (relative paths resolve against "
           "the including file's directory). Running the file would throw a `SystemError`. Only statically "
           "resolvable includes are checked: dynamic (`include(f)`), interpolated (`include(\"$dir/a.jl\")`), "
           "qualified (`M.include(...)`), and two-argument forms cannot be resolved without running the code and "
           "are never flagged.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }
  bool can_report(const LintContext& context) const override { return include_graph_available(context); }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    report_include_problem(element, context, IncludeProblemKind::Missing, ID, "included file ", " does not exist", out);
  }
};

}  // namespace

std::unique_ptr<const Rule> missing_include_file_rule() { return std::make_unique<MissingIncludeFile>(); }

}  // namespace quelm::linter::rules
