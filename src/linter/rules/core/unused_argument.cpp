// Flags a function parameter that the method never reads. Off by default:
// methods that dispatch on a type without reading the value are common.
//
//   function scale(x, factor)   # `factor` reported
//       2 * x
//   end

#include <array>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/macro_arguments.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "unused-argument";

constexpr std::array EXAMPLES = {
    RuleExample{"`factor` is accepted but never used:", "function scale(x, factor)\n    2 * x\nend\n"},
};

// A parameter's default is an assignment inside its ARG (`x::Int = 1`,
// `; k = 2`): it is part of the signature, not the method.
bool is_parameter_default(const SyntaxNode& node) {
  SyntaxNode parent = node.parent();
  return parent && parent.kind() == SyntaxKind::ARG;
}

// The definition the parameter belongs to: a short or long function, an
// anonymous function or a `do` block. Macro definitions are no owners.
std::optional<SyntaxNode> parameter_owner(const SyntaxNode& start) {
  for (const SyntaxNode& node : start.ancestors()) {
    switch (node.kind()) {
      case SyntaxKind::ASSIGNMENT_EXPR:
        if (is_parameter_default(node)) break;
        return node;
      case SyntaxKind::ARROW_EXPR:
      case SyntaxKind::FUNCTION_DEF:
      case SyntaxKind::DO_EXPR: return node;
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<SyntaxNode> owner_body(const SyntaxNode& owner) {
  if (owner.kind() == SyntaxKind::ASSIGNMENT_EXPR || owner.kind() == SyntaxKind::ARROW_EXPR) {
    return syntax::second_child_node(owner);
  }
  std::optional<SyntaxNode> block = syntax::child_block(owner);
  if (!block) return std::nullopt;
  SyntaxNode first = block->first_child();
  if (!first) return std::nullopt;
  return first;
}

bool is_placeholder(const SyntaxNode& expr) {
  switch (expr.kind()) {
    case SyntaxKind::LITERAL:
    case SyntaxKind::STRING_LITERAL:
    case SyntaxKind::CMD_LITERAL: return true;
    case SyntaxKind::NAME: {
      std::optional<syntax::SyntaxToken> ident = syntax::ident_token(expr);
      return ident && ident->text() == "nothing";
    }
    case SyntaxKind::CALL_EXPR: {
      // Only the plain names: `Base.error("stub")` is no placeholder.
      std::optional<syntax::SyntaxToken> callee = syntax::child_name_ident(expr);
      return callee && (callee->text() == "error" || callee->text() == "throw");
    }
    default: return false;
  }
}

// A stub's body is one placeholder: `f(x) = 0`, `f(x) = nothing`,
// `function f(x) throw(ArgumentError("no")) end`.
bool is_stub(const SyntaxNode& owner) {
  std::optional<SyntaxNode> body = owner_body(owner);
  return body && !body->next_sibling() && is_placeholder(*body);
}

class UnusedArgument final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a function parameter that is never read in its body. Every signature form is covered — long, "
           "short (`f(x) = ...`), anonymous, and `do`. All-underscore names (`_`, `__`) follow Julia's throwaway "
           "convention and are skipped, and stub methods whose body is a single placeholder expression — a "
           "literal (`f(x) = 0`), `nothing`, or an `error(...)`/`throw(...)` call — are exempt, as is a "
           "signature among the arguments of a macro that does not run them as code (`@capture(ex, f_(x_) = "
           "y_)`), whose names the macro reads. Because methods "
           "that dispatch on an argument's type without reading its value are common, this rule is disabled by "
           "default; enable it with `extend-select = [\"unused-argument\"]` in the `[lint]` table.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    for (const semantic::Binding& binding : context.model().bindings) {
      if (binding.used) continue;
      if (binding.kind != BindingKind::Parameter && binding.kind != BindingKind::Keyword) continue;
      if (is_all_underscores(binding.name.view())) continue;
      SyntaxNode start = node_covering(context.root(), binding.start, binding.end);
      if (in_unmodelled_macro_arguments(start, context)) continue;
      std::optional<SyntaxNode> owner = parameter_owner(start);
      if (owner && is_stub(*owner)) continue;
      out.push_back(Diagnostic::make(ID, binding.start, binding.end,
                                     fmt::format("function argument `{}` is never used", binding.name.view())));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> unused_argument_rule() { return std::make_unique<UnusedArgument>(); }

}  // namespace quelm::linter::rules
