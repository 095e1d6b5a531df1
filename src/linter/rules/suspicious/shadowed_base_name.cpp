// Flags a call to a name that the file binds to a value while Base or Core
// exports a function of that name: the binding masks the function.
//
//   length = 3
//   n = length(xs)   # reported: calls the Int
//
// Bindings that visibly hold something callable are exempt: `len = length`,
// `exit = t.__exit__`, `f = x -> 2x`.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/resolution.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "shadowed-base-name";

constexpr std::array EXAMPLES = {
    RuleExample{"The assignment masks Base's `length`, so the call fails:", "length = 3\nn = length(xs)\n"},
    RuleExample{"A `catch` variable can mask a builtin just as well:",
                "try\n    risky()\ncatch error\n    error(\"failed\")\nend\n"},
};

// Bindings that plainly hold a value; parameters are the higher-order idiom.
bool holds_value(BindingKind kind) {
  switch (kind) {
    case BindingKind::Global:
    case BindingKind::Local:
    case BindingKind::Const:
    case BindingKind::LoopVariable:
    case BindingKind::LetBinding:
    case BindingKind::CatchVariable: return true;
    default: return false;
  }
}

// Whether the identifier at exactly start..end is the whole left side of an
// assignment whose right side is visibly callable: another builtin
// (`len = length`), a qualified path (`exit = t.__exit__`), a lambda or an
// anonymous `function`.
bool is_alias_assignment_at(const LintContext& context, uint32_t start, uint32_t end) {
  syntax::SyntaxElement element = tree::covering_element(context.root(), syntax::TextRange{start, end});
  if (!element.is_token() || element.range() != syntax::TextRange{start, end}) return false;
  SyntaxNode name = element.parent();
  if (!name || name.kind() != SyntaxKind::NAME) return false;
  SyntaxNode assignment = name.parent();
  if (!assignment || assignment.kind() != SyntaxKind::ASSIGNMENT_EXPR) return false;
  std::optional<syntax::Expr> target = syntax::child_expr(assignment);
  if (!target || target->syntax() != name) return false;
  std::optional<syntax::Expr> value = syntax::second_child_expr(assignment);
  if (!value) return false;
  switch (value->tag()) {
    case syntax::ExprTag::Name: {
      std::optional<syntax::SyntaxToken> ident = syntax::ident_token(value->syntax());
      return ident && lookup_base_export(context, ident->text()).has_value();
    }
    case syntax::ExprTag::BinaryExpr: {
      std::optional<syntax::OperatorToken> op = syntax::operator_token(value->syntax());
      return op && op->syntax().kind() == SyntaxKind::DOT;
    }
    case syntax::ExprTag::ArrowExpr:
    case syntax::ExprTag::FunctionDef: return true;
    default: return false;
  }
}

// Whether the binding's scope is the reference's or one around it. A loop
// variable is found by offset already in the loop's iterable, `values` of
// `for values in values(d)`, which the loop evaluates before it binds it.
bool visible_from(const semantic::SemanticModel& model, const semantic::Binding& binding,
                  const semantic::Reference& reference) {
  for (std::optional<semantic::ScopeId> scope = reference.scope; scope; scope = model.scopes[*scope].parent)
    if (*scope == binding.scope) return true;
  return false;
}

bool binding_is_alias_assigned(const LintContext& context, semantic::BindingId id) {
  const semantic::SemanticModel& model = context.model();
  const semantic::Binding& binding = model.bindings[id];
  if (is_alias_assignment_at(context, binding.start, binding.end)) return true;
  for (const semantic::Reference& reference : model.references) {
    if (reference.binding == id && is_alias_assignment_at(context, reference.start, reference.end)) return true;
  }
  return false;
}

class ShadowedBaseName final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a call to a name the file binds to a value while Base or Core exports it as a function. Julia has "
           "one namespace and no call-position fallback, so the binding masks the Base name everywhere: after "
           "`length = 3`, a later `length(xs)` raises a `MethodError` for calling an `Int`, and assigning the other "
           "way round fails too once the module has used the Base name. Both a binding and a call are required — "
           "the binding alone is ordinary Julia. Only bindings that plainly hold a value count. Method, macro, "
           "type, and module definitions of the name are exempt, as is `import Base: length`; so is a parameter, "
           "since passing a function in under a Base name (`request(stack::Base.Callable, …)`) is the "
           "higher-order idiom rather than an accident, though a `catch` variable — which holds the thrown "
           "exception — still counts. A binding the source visibly assigns something callable (a lambda, another "
           "builtin under a new name, or any qualified path such as `exit = t.__exit__`) is exempt too, as is "
           "anything defined or called inside quoted code or a macro call, where a DSL may spell an attribute "
           "`length = 32` without touching Base. No fix: renaming the binding means rewriting every reference to "
           "it.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  // Few files bind a Base export's name to a value, so the calls are looked
  // for only in those, and only calls of those names, on the immutable tree.
  // A call in a macro call or quoted code is never reported (check_call
  // passes over it), so the walk does not enter them.
  void check_file(const LintContext& context, Diagnostics& out) const override {
    std::vector<std::string_view> names = value_bound_base_names(context);
    if (names.empty()) return;
    for_each_plain_call(context.root(), [&](const tree::GreenNode& call, uint32_t offset) {
      if (std::ranges::binary_search(names, callee_name(call)))
        check_call(handle_of(context.root(), call, offset), context, out);
    });
  }

 private:
  // The names of the file's value bindings that Base or Core exports: a
  // call resolving to a value binding calls it by the binding's own name.
  static std::vector<std::string_view> value_bound_base_names(const LintContext& context) {
    std::vector<std::string_view> names;
    for (const semantic::Binding& binding : context.model().bindings) {
      if (holds_value(binding.kind) && lookup_base_export(context, binding.name.view()))
        names.push_back(binding.name.view());
    }
    std::ranges::sort(names);
    names.erase(std::ranges::unique(names).begin(), names.end());
    return names;
  }

  static void check_call(const SyntaxNode& call, const LintContext& context, Diagnostics& out) {
    if (!call) return;
    std::string_view name = callee_name(call);
    std::optional<std::string_view> module = lookup_base_export(context, name);
    if (!module || is_definition_signature(call)) return;
    std::optional<syntax::SyntaxToken> callee = syntax::child_name_ident(call);
    syntax::TextRange range = callee->range();
    const semantic::ResolveContext* resolve = context.resolve_context();
    if (resolve == nullptr) return;
    semantic::Resolution resolution = semantic::resolve_name_in_hosts(*resolve, name, range.start, false);
    if (resolution.kind != semantic::ResolutionKind::Binding) return;
    const semantic::SemanticModel& model = context.model();
    semantic::BindingId id = resolution.binding;
    // The model resolved the reference in its own scope: an outer binding,
    // or none.
    const semantic::Reference* reference = reference_at_range(context, range.start, range.end);
    if (reference != nullptr && !visible_from(model, model.bindings[id], *reference)) {
      if (!reference->binding) return;
      id = *reference->binding;
    }
    const semantic::Binding& binding = model.bindings[id];
    if (!holds_value(binding.kind)) return;
    // The macro-call and quoted ranges of the whole file come last.
    const DynamicCodeFacts& facts = context.dynamic_code();
    if (range_lists_cover(facts, range.start, range.end) || range_lists_cover(facts, binding.start, binding.end))
      return;
    if (binding_is_alias_assigned(context, id)) return;
    out.push_back(
        Diagnostic::make(ID, range.start, range.end,
                         fmt::format("`{}` here is this file's own binding, not {}'s `{}`", name, *module, name)));
  }
};

}  // namespace

std::unique_ptr<const Rule> shadowed_base_name_rule() { return std::make_unique<ShadowedBaseName>(); }

}  // namespace quelm::linter::rules
