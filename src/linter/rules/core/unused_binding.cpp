// Flags a local variable that is assigned and never read.
//
//   function f(x)
//       tmp = x + 1   # reported
//       return x
//   end

#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/macro_arguments.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "unused-binding";

constexpr std::array EXAMPLES = {
    RuleExample{"`tmp` is assigned inside `f` but never used:", "function f(x)\n    tmp = x + 1\n    return x\nend\n"},
};

// An assignment written straight among a macro's arguments belongs to the
// macro: `@kwdef x = 1`. One inside a block of the arguments is a variable.
bool owned_by_macro(const SyntaxNode& start) {
  // The nearest enclosing block or macro call decides, because the walk goes from the inside out.
  // In `@kwdef x = 1` the macro call comes first and the answer is true; in `@testset begin x = 1
  // end` the block comes first and the answer is false.
  for (const SyntaxNode& node : start.ancestors()) {
    if (node.kind() == SyntaxKind::BLOCK) return false;
    if (node.kind() == SyntaxKind::MACRO_CALL) return true;
  }
  // Neither a block nor a macro call encloses the node, so the assignment is an ordinary one.
  return false;
}

class UnusedBinding final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a local variable that is assigned but never read in the same scope. Parameters, loop and `catch` "
           "variables, struct fields, type parameters, and top-level definitions are exempt, since those are "
           "meaningful even when unread. Names beginning with `_` are skipped, following Julia's throwaway "
           "convention. Assignments among the arguments of a macro are the macro's to read unless it runs them as "
           "the code they are (`@inbounds`, `@time`, `@kwdef`, Test's `@testset` ...): inside `@variables begin x = "
           "1 end` or a `@recipe`, `x` is no variable.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    for (const semantic::Binding& binding : context.model().bindings) {
      if (binding.used) continue;
      // `let` variables count as locals here. Unread parameters and imports have rules of their
      // own, so widening this test would report them twice.
      if (binding.kind != BindingKind::Local && binding.kind != BindingKind::LetBinding) continue;
      std::string_view name = binding.name.view();
      // One leading underscore is enough, so `_tmp` is skipped. This is looser than the parameter
      // rules, which skip a name only when it is all underscores.
      if (name.starts_with('_')) continue;
      // The syntax tree is consulted only for bindings that passed the cheap tests on kind and
      // name.
      SyntaxNode start = node_covering(context.root(), binding.start, binding.end);
      // Both tests are needed. The first ignores which macro it is but stops at a block; the
      // second covers assignments inside a block, such as `@variables begin x = 1 end`, where the
      // first answers false.
      if (owned_by_macro(start) || in_unmodelled_macro_arguments(start, context)) continue;
      out.push_back(Diagnostic::make(ID, binding.start, binding.end,
                                     fmt::format("local variable `{}` is assigned but never used", name)));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> unused_binding_rule() { return std::make_unique<UnusedBinding>(); }

}  // namespace quelm::linter::rules
