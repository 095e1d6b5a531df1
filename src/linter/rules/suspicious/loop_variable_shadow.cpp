// Flags a `for` loop that reuses an enclosing loop's index, and an
// assignment to a loop variable inside its own loop:
//
//   for i in 1:3
//       for i in 1:2   # reported: the outer `i` is out of reach
//       end
//       i += 1         # reported: the next pass rebinds `i`
//   end

#include <array>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "semantic/model.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;
using semantic::ScopeKind;

constexpr std::string_view ID = "loop-variable-shadow";

constexpr std::array EXAMPLES = {
    RuleExample{"A nested loop reusing the enclosing loop's index:",
                "for i in 1:3\n    for i in 1:2\n        println(i)\n    end\nend\n"},
    RuleExample{"An assignment the next iteration discards:",
                "for i in 1:10\n    if isodd(i)\n        i += 1\n    end\n    println(i)\nend\n"},
};

// Whether an enclosing `for` of the same function binds the same name as
// its index. A function, closure or `do` block ends the search, and so does
// a module or the file's top.
bool shadows_enclosing_loop(const semantic::SemanticModel& model, const semantic::Binding& binding) {
  std::optional<semantic::ScopeId> scope = model.scopes[binding.scope].parent;
  for (; scope; scope = model.scopes[*scope].parent) {
    const semantic::Scope& current = model.scopes[*scope];
    if (current.kind == ScopeKind::Root || current.kind == ScopeKind::Module || current.kind == ScopeKind::Function) {
      return false;
    }
    if (current.kind != ScopeKind::ForLoop) continue;
    for (semantic::BindingId id : current.bindings) {
      const semantic::Binding& outer = model.bindings[id];
      if (outer.kind == BindingKind::LoopVariable && outer.name == binding.name) return true;
    }
  }
  return false;
}

class LoopVariableShadow final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a `for` loop whose index variable is already an enclosing `for` loop's index, and an assignment to "
           "a loop variable inside its own loop. The nested `for` binds a fresh variable, so the outer index is "
           "unreachable inside it — usually a copy-pasted inner loop whose index was never renamed. An assignment "
           "to a loop variable is discarded at the next iteration, since `for` rebinds the variable from the "
           "iterator on every pass, so it can never steer the iteration. Comprehension and generator clauses are "
           "left alone, as is reuse across a function body, a closure, or a `do` block. No fix: renaming an index "
           "or dropping an assignment changes what the body computes.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    const semantic::SemanticModel& model = context.model();
    std::vector<bool> examined(model.bindings.size(), false);
    for (semantic::BindingId id = 0; id < model.bindings.size(); ++id) {
      const semantic::Binding& binding = model.bindings[id];
      if (binding.kind != BindingKind::LoopVariable) continue;
      if (model.scopes[binding.scope].kind != ScopeKind::ForLoop) continue;
      examined[id] = true;
      if (!shadows_enclosing_loop(model, binding)) continue;
      out.push_back(Diagnostic::make(
          ID, binding.start, binding.end,
          fmt::format("loop variable `{}` shadows the enclosing loop's variable", binding.name.view())));
    }
    // One pass over the references for every examined binding at once.
    for (const semantic::Reference& reference : model.references) {
      if (!reference.binding || !examined[*reference.binding]) continue;
      if (reference.access == semantic::ReferenceAccess::Read) continue;
      out.push_back(Diagnostic::make(ID, reference.start, reference.end,
                                     fmt::format("assignment to loop variable `{}` is discarded at the next iteration",
                                                 model.bindings[*reference.binding].name.view())));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> loop_variable_shadow_rule() { return std::make_unique<LoopVariableShadow>(); }

}  // namespace quelm::linter::rules
