/*
 * Turns plain records into linter rules whose answers the tests choose. `fake_registry` wraps each
 * spec in a `FakeRule`, whose getters hand back the spec's values. The node, file and late checks
 * all lead to the same `report` function, and its pointer arguments tell it which stage is
 * calling.
 */
#pragma once
// Rules made up for the engine's tests: each reports what its `report`
// function says, so the tests can watch order, stamping and filtering.

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "linter/lint_context.hpp"
#include "linter/registry.hpp"
#include "linter/rule.hpp"

namespace quelm::linter::testing {

struct FakeRuleSpec {
  // The spec does not own these characters, so the id's text must outlive the rule.
  std::string_view id;
  Severity severity = Severity::Warning;
  bool enabled = true;
  // Naming kinds silences the per-file check.
  std::vector<syntax::SyntaxKind> kinds = {};
  // Per-node rules get the element, the others none.
  std::function<void(const syntax::SyntaxElement*, const LintContext&, const SuppressionUse*, Diagnostics&)> report =
      {};
  // Moves a rule without kinds from the file check to the late check, where `report` also gets the
  // suppression use.
  bool late = false;
  bool can_report = true;
  FixOffer fix_offer = FixOffer::None;
};

class FakeRule final : public Rule {
 public:
  explicit FakeRule(FakeRuleSpec spec) : spec_(std::move(spec)) {}
  std::string_view id() const override { return spec_.id; }
  Severity default_severity() const override { return spec_.severity; }
  bool default_enabled() const override { return spec_.enabled; }
  std::string_view description() const override { return "Flag what the test says."; }
  std::span<const RuleExample> examples() const override { return {}; }
  // The span points into `spec_`, so it is valid only while the rule lives.
  std::span<const syntax::SyntaxKind> node_kinds() const override { return spec_.kinds; }
  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (spec_.report) spec_.report(&element, context, nullptr, out);
  }
  void check_file(const LintContext& context, Diagnostics& out) const override {
    if (spec_.report && spec_.kinds.empty() && !spec_.late) spec_.report(nullptr, context, nullptr, out);
  }
  void check_late(const LintContext& context, const SuppressionUse& used, Diagnostics& out) const override {
    if (spec_.report && spec_.late) spec_.report(nullptr, context, &used, out);
  }
  bool can_report(const LintContext&) const override { return spec_.can_report; }
  FixOffer fix_offer() const override { return spec_.fix_offer; }

 private:
  FakeRuleSpec spec_;
};

// Takes the specs by value so that each can be moved into its rule. The list keeps their order.
inline RuleList fake_registry(std::vector<FakeRuleSpec> specs) {
  RuleList list;
  for (FakeRuleSpec& spec : specs) list.push_back(std::make_unique<FakeRule>(std::move(spec)));
  return list;
}

}  // namespace quelm::linter::testing
