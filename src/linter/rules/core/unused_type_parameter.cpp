// Flags a `where` parameter of a method that the method never uses.
//
//   function f(x) where {T}   # `T` reported
//       x + 1
//   end

#include <array>
#include <memory>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/macro_arguments.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;

constexpr std::string_view ID = "unused-type-parameter";

constexpr std::array EXAMPLES = {
    RuleExample{"`T` is bound but never referenced:", "function f(x) where {T}\n    x + 1\nend\n"},
};

// Makes a single pass over the bindings of the semantic model and relies on its `used` flag, so
// the rule does no search for reads itself. Each unread parameter gets its own diagnostic: `where
// {T, S}` with neither read yields two.
class UnusedTypeParameter final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a `where` clause type parameter that is never used in the signature or body, covering bare "
           "(`where T`), braced (`where {T, S}`), bounded (`where {T<:Number}`), and chained (`where T where S`) "
           "clauses. An unread parameter is usually a refactoring leftover or a forgotten `::T` annotation. Struct "
           "type parameters are exempt (phantom parameters like `struct Unit{T} end` are idiomatic), as are "
           "all-underscore names. So is a `where` written among the arguments of a macro that does not run them "
           "as code: in `@capture(ex, f_(xs__) where {Ts__} = body_)` the macro says what `Ts__` means.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    const semantic::SemanticModel& model = context.model();
    for (const semantic::Binding& binding : model.bindings) {
      if (binding.used || binding.kind != BindingKind::TypeParameter) continue;
      // `scopes` is indexed without a bounds check just below, so the invariant has to be
      // established first. A failure here means the model itself is inconsistent, not that the
      // linted source is wrong.
      require(binding.scope < model.scopes.size(), "a binding's scope lies in the scope table");
      // Parameters of struct and abstract type definitions live in other scopes.
      if (model.scopes[binding.scope].kind != semantic::ScopeKind::Function) continue;
      // Only names made up entirely of underscores are exempt. `_T` is still reported, whereas the
      // unused-binding rule skips any name that begins with an underscore.
      if (is_all_underscores(binding.name.view())) continue;
      // Comes last because it needs a lookup in the syntax tree, while the tests above read only
      // the model. Without it, a pattern such as `f_(xs__) where {Ts__}` inside `@capture` would
      // be reported although the macro gives `Ts__` its meaning.
      if (in_unmodelled_macro_arguments(node_covering(context.root(), binding.start, binding.end), context)) continue;
      out.push_back(Diagnostic::make(ID, binding.start, binding.end,
                                     fmt::format("type parameter `{}` is never used", binding.name.view())));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> unused_type_parameter_rule() { return std::make_unique<UnusedTypeParameter>(); }

}  // namespace quelm::linter::rules
