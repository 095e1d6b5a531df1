// Flags a suppression that states no reason. Off by default: the reason is
// optional, and projects that want one on every directive select the rule.

#include <array>
#include <memory>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/suppression.hpp"

namespace quelm::linter::rules {
namespace {

constexpr std::string_view ID = "unexplained-suppression";

// The directive here names its rule, which shows that a valid rule id does not stand in for a
// reason.
constexpr std::array EXAMPLES = {
    RuleExample{"A suppression with nothing to say for itself:",
                "# quelm-ignore unused-binding\nfunction f()\n    handle = open_device()\n    1\nend\n"},
};

class UnexplainedSuppression final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  // Overrides the default so that a project has to select this rule before it reports.
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a `# quelm-ignore` directive that states no reason. The `: <reason>` part is optional, so this "
           "rule is **off by default**; select it in a project that wants every suppression to record why the "
           "finding was accepted. There is no fix: the reason is the part only the author can supply.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    for (const Suppression& directive : context.suppressions().directives) {
      // Whether a rule is named plays no part. A directive with neither rule nor reason is
      // reported here and by blanket-suppression as well, when both rules are enabled.
      if (directive.reason) continue;
      // Marks the whole comment, because a missing reason has no position of its own.
      Diagnostic diagnostic = Diagnostic::make(ID, directive.comment_range.start, directive.comment_range.end,
                                               "suppression states no reason");
      // Stays a suggestion with no Fix attached, which matches the rule not overriding
      // fix_offer().
      diagnostic.message.suggestion = "add one: `# quelm-ignore <rule>: <reason>`";
      out.push_back(std::move(diagnostic));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> unexplained_suppression_rule() { return std::make_unique<UnexplainedSuppression>(); }

}  // namespace quelm::linter::rules
