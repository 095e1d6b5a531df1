// Flags a suppression that names a rule the linter does not ship: it
// silences nothing while reading as though it does.
//
//   # quelm-ignore unused-bindings: ...   reported, with a fix to `unused-binding`

#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/registry.hpp"
#include "linter/rule.hpp"
#include "linter/rules/meta/near_rule_id.hpp"
#include "linter/suppression.hpp"

namespace quelm::linter::rules {
namespace {

constexpr std::string_view ID = "misnamed-suppression";

constexpr std::array EXAMPLES = {
    RuleExample{"A directive naming a rule that does not exist:",
                "# quelm-ignore unused-bindings: set up by the C library\nfunction f()\n    handle = open_device()\n"
                "    1\nend\n"},
};

// Picks one of three endings for the finding: advice to split a list, a fix, or a pointer to the
// rule reference. The range is that of the id alone, and the fix replaces exactly that range.
Diagnostic misnamed(const SuppressedRule& rule, const std::vector<std::string_view>& ids) {
  Diagnostic diagnostic = Diagnostic::make(ID, rule.start, rule.end,
                                           fmt::format("`{}` is not a quelm rule; this suppresses nothing", rule.id));
  // Must come before the near match. `unused-binding,x` is only two edits away from
  // `unused-binding`, so the fix would otherwise drop the second name without a word.
  if (rule.id.find(',') != std::string::npos) {
    diagnostic.message.suggestion = "a directive names one rule; repeat the comment for a second";
  } else if (std::optional<std::string_view> near = near_rule_id(rule.id, ids)) {
    // Only the id is replaced: the reason stays as written.
    diagnostic.fixes.push_back(
        Fix{fmt::format("Replace with `{}`", *near), std::string(*near), rule.start, rule.end, Applicability::Safe});
  } else {
    // Reached when no shipped id is within reach or when several are equally close; near_rule_id
    // does not tell the two apart.
    diagnostic.message.suggestion = "check the rule reference for the shipped rule IDs";
  }
  return diagnostic;
}

class MisnamedSuppression final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a `# quelm-ignore` directive that names a rule the linter does not ship. Suppression matches a "
           "rule by its exact ID, so a misspelled, renamed, or foreign ID silences nothing while reading as "
           "though it does. When exactly one shipped rule is a near match, the finding carries a safe fix that "
           "rewrites the ID and leaves the reason untouched.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // Declares the kind of fix that misnamed() attaches; the two have to agree if the applicability
  // there changes.
  FixOffer fix_offer() const override { return FixOffer::Safe; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    // Filled at the first misnamed directive and reused for the rest, so a file whose directives
    // are all in order never builds the list.
    std::optional<std::vector<std::string_view>> ids;
    for (const Suppression& directive : context.suppressions().directives) {
      // The presence test has to come first, since the id is read through the optional. The
      // comparison uses the id as written: a variant in capitals is still reported, and
      // normalizing happens only in the search for a near match.
      if (!directive.rule || is_shipped_rule_id(directive.rule->id)) continue;
      if (!ids) ids = rule_ids();
      out.push_back(misnamed(*directive.rule, *ids));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> misnamed_suppression_rule() { return std::make_unique<MisnamedSuppression>(); }

}  // namespace quelm::linter::rules
