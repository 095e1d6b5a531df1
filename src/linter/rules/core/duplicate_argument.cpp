// Flags a parameter name declared twice in one signature, which Julia
// rejects outright (throwaway names such as `_` excepted). Positional and
// keyword parameters share one scope:
//
//   f(x, y; x = 1) = x   # the keyword `x` reported

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;

constexpr std::string_view ID = "duplicate-argument";

constexpr std::array EXAMPLES = {
    RuleExample{"`x` appears twice in the parameter list:", "function dist(x, y, x)\n    hypot(x, y)\nend\n"},
};

class DuplicateArgument final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  Severity default_severity() const override { return Severity::Error; }
  std::string_view description() const override {
    return "Flag the same parameter name declared more than once in a single signature. Julia rejects such a "
           "definition outright, so it is always a mistake. Positional and keyword parameters share one namespace.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  // Each scope on its own: the same name in an outer function and in a
  // lambda inside it is fine. The first declaration is never reported.
  void check_file(const LintContext& context, Diagnostics& out) const override {
    const semantic::SemanticModel& model = context.model();
    std::vector<std::string_view> seen;
    for (const semantic::Scope& scope : model.scopes) {
      seen.clear();
      for (semantic::BindingId id : scope.bindings) {
        require(id < model.bindings.size(), "a scope's binding lies in the binding table");
        const semantic::Binding& binding = model.bindings[id];
        if (binding.kind != BindingKind::Parameter && binding.kind != BindingKind::Keyword) continue;
        std::string_view name = binding.name.view();
        // Julia accepts `f(_, _)`: an all-underscore name is never read.
        if (is_all_underscores(name)) continue;
        if (std::ranges::find(seen, name) == seen.end()) {
          seen.push_back(name);
          continue;
        }
        out.push_back(Diagnostic::make(ID, binding.start, binding.end,
                                       fmt::format("argument name `{}` is used more than once", name)));
      }
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> duplicate_argument_rule() { return std::make_unique<DuplicateArgument>(); }

}  // namespace quelm::linter::rules
