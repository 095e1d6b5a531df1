// Flags a suppression that silenced nothing in this run, with a safe fix
// that deletes it. It runs after every other rule of the file and after the
// suppression filter, which tells it which directives were used.
//
// A directive is dormant, not stale, when its rule could not have reported:
// the rule is not enabled, the file's names cannot be judged, or the rule
// lacks what it needs here (a Julia version, an include graph).

#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/registry.hpp"
#include "linter/rule.hpp"
#include "linter/rules/meta/directive_deletion.hpp"
#include "linter/suppression.hpp"

namespace quelm::linter::rules {
namespace {

constexpr std::string_view ID = "outdated-suppression";

constexpr std::array EXAMPLES = {
    RuleExample{"A directive at the end of a file, with nothing left to suppress:",
                "function f(x)\n    x + 1\nend\n# quelm-ignore unused-binding: the scratch value below\n"},
};

// The body for a directive that suppressed nothing, or nothing when the
// directive is dormant or did its work.
std::optional<std::string> stale_body(const Suppression& directive, bool used, const LintContext& context) {
  const std::string& rule = directive.rule->id;
  if (directive.kind == SuppressionKind::Line && !directive.covered) {
    return "suppression has nothing after it to apply to";
  }
  if (used || !context.rule_can_report(rule) || !context.names_complete()) return std::nullopt;
  return fmt::format("`{}` reports nothing here; this suppression is no longer needed", rule);
}

class OutdatedSuppression final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a `# quelm-ignore` directive that suppressed nothing: either the rule it names ran and reported "
           "nothing it covers, or the directive has no code after it to apply to. A rule that this run did not "
           "enable, and any rule in a file whose names cannot be resolved (one that `eval`s, or `using`s a module "
           "the run did not harvest), is dormant rather than stale and is never reported. The safe fix deletes "
           "the directive.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::Safe; }

  void check_late(const LintContext& context, const SuppressionUse& used, Diagnostics& out) const override {
    const std::vector<Suppression>& directives = context.suppressions().directives;
    for (size_t index = 0; index < directives.size(); ++index) {
      const Suppression& directive = directives[index];
      // An id that is no shipped rule is misnamed-suppression's finding.
      if (!directive.rule || !is_shipped_rule_id(directive.rule->id)) continue;
      std::optional<std::string> body = stale_body(directive, index < used.size() && used[index], context);
      if (!body) continue;
      DiagnosticRange comment = directive.comment_range;
      Diagnostic diagnostic = Diagnostic::make(ID, comment.start, comment.end, std::move(*body));
      diagnostic.message.suggestion = "delete the directive";
      if (std::optional<DiagnosticRange> deletion = directive_deletion_range(context.root(), comment)) {
        diagnostic.fixes.push_back(
            Fix{"Delete the suppression", "", deletion->start, deletion->end, Applicability::Safe});
      }
      out.push_back(std::move(diagnostic));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> outdated_suppression_rule() { return std::make_unique<OutdatedSuppression>(); }

}  // namespace quelm::linter::rules
