// Flags a suppression that names no rule: `# quelm-ignore-file` silences
// every rule of the file, a bare `# quelm-ignore` nothing at all.

#include <array>
#include <memory>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/suppression.hpp"

namespace quelm::linter::rules {
namespace {

// Serves both as the rule's id and as the id stamped on its diagnostics, so the two cannot drift
// apart.
constexpr std::string_view ID = "blanket-suppression";

// Has static storage, so the span that examples() returns stays valid after the call.
constexpr std::array EXAMPLES = {
    RuleExample{"A file-wide directive naming no rule turns the linter off for the whole file:",
                "# quelm-ignore-file: generated code\n\nstruct Point\n    x::Float64\nend\n"},
};

class BlanketSuppression final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a `# quelm-ignore` directive that names no rule. A bare `# quelm-ignore-file` silences every rule "
           "in the file, including rules added later; a bare `# quelm-ignore` silences nothing at all, because "
           "the node-level form requires a rule ID. Name the rule the directive is meant to suppress. There is no "
           "fix: nothing in the source says which rule that is.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    for (const Suppression& directive : context.suppressions().directives) {
      // Only the rule is tested, so giving a reason does not exempt a directive. The directives
      // passed over here are the ones misnamed-suppression looks at; that rule skips those without
      // a rule, so the two never report the same directive.
      if (directive.rule) continue;
      // The two kinds need different messages because their effects are opposite: the file-wide
      // form silences everything, the other form nothing.
      std::string body = directive.kind == SuppressionKind::FileBlanket
                             ? "suppression names no rule; it silences every rule in this file"
                             : "suppression names no rule; it suppresses nothing";
      // The range covers the whole comment, since there is no rule id to point at.
      Diagnostic diagnostic =
          Diagnostic::make(ID, directive.comment_range.start, directive.comment_range.end, std::move(body));
      // Given as advice and not as a Fix, because the rule to name cannot be worked out from the
      // directive.
      diagnostic.message.suggestion = "name the rule: `# quelm-ignore <rule>: <reason>`";
      out.push_back(std::move(diagnostic));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> blanket_suppression_rule() { return std::make_unique<BlanketSuppression>(); }

}  // namespace quelm::linter::rules
