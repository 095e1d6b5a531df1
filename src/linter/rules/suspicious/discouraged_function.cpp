// Flags calls of the functions on a configurable deny-list, each with its
// advice:
//
//   cd("/tmp")          # reported: use the `cd(f, dir)` do-block form
//   cd("/tmp") do ...   # the recommended form, not reported
//   cd(f, "/tmp")       # the same form written out, not reported
//
// A built-in name must be confirmed to be Base's; a name the project
// configured is reported unless the file defines it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "config/discouraged_functions.hpp"
#include "config/raw_lint.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "discouraged-function";

constexpr std::array KINDS = {SyntaxKind::CALL_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"`exit` ends the process and `cd` leaves the working directory changed:",
                "function cleanup()\n    cd(\"/tmp\")\n    exit(1)\nend\n"},
};

// `extend-functions` first, so that it can reword a name of `functions`.
const std::string* discouraged_function_advice(const LintContext& context, const std::string& name) {
  for (const config::FunctionTable* table :
       {&context.extended_discouraged_functions(), &context.discouraged_functions()}) {
    auto found = table->find(name);
    if (found != table->end()) return &found->second;
  }
  return nullptr;
}

// The Base functions whose advice is their form taking a function first,
// which restores what the call changes when the function returns.
bool has_restoring_form(std::string_view name) {
  return name == "cd" || name == "redirect_stdout" || name == "redirect_stderr";
}

bool is_anonymous_function(const syntax::Expr& expr) {
  return expr.is<syntax::ArrowExpr>() || expr.is<syntax::FunctionDef>();
}

bool is_named_value(const syntax::Expr& expr) {
  if (expr.is<syntax::Name>()) return true;
  std::optional<syntax::BinaryExpr> dotted = expr.as<syntax::BinaryExpr>();
  return dotted && operator_kind(dotted->syntax()) == SyntaxKind::DOT;
}

// `cd(() -> run(cmd), dir)` and `cd(f, dir)`: a function passed first. A
// name alone is a function only beside a second argument, since `cd(dir)`
// takes a path.
bool passes_function_first(const SyntaxNode& call) {
  CallArguments arguments = collect_call_arguments(call, syntax::child_arg_list(call));
  if (arguments.positional.empty()) return false;
  const syntax::Expr& first = arguments.positional.front();
  return is_anonymous_function(first) || (is_named_value(first) && arguments.positional.size() >= 2);
}

bool confirmed(const LintContext& context, const SyntaxNode& call, const syntax::SyntaxToken& callee,
               const std::string& name) {
  if (config::builtin_discouraged_functions().contains(name)) return calls_base_function(context, call);
  return !resolves_to_own_binding(context, callee);
}

class DiscouragedFunction final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a call to a function on a configurable deny-list. The built-in set covers Base functions with "
           "process-wide or memory-unsafe effects — `exit`, `cd`, `redirect_stdout`, `redirect_stderr`, and the "
           "`unsafe_*`/pointer conversions — each reported with the alternative to reach for.\n"
           "\n"
           "Configure it under `[lint.rules.discouraged-function]`: `functions` replaces the built-in set, "
           "`extend-functions` adds to it (an entry there also rewords a built-in), and `functions = {}` silences "
           "the rule without ignoring it. Both are tables mapping a function name to the suggestion shown in the "
           "diagnostic.\n"
           "\n"
           "A call carrying a `do` block is never reported, since for `cd` and the `redirect_*` functions that form "
           "is the recommended alternative; neither is a call of those three that passes the function as its first "
           "argument (`cd(f, dir)`, `cd(() -> run(cmd), dir)`). A qualified callee (`Base.exit`) is a different name "
           "and does not "
           "match. A built-in name is only reported once it is confirmed to be Base's, so a local of the same name "
           "— or a file whose imports cannot be resolved — reports nothing; a name the project configured is "
           "reported unless a definition in the same file shadows it. No fix is offered, since the rewrite is a "
           "judgment call.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& call = element.as_node();
    // A qualified callee (`Base.exit(1)`) is another name.
    std::string_view callee = callee_name(call);
    if (callee.empty()) return;
    std::string name(callee);
    const std::string* advice = discouraged_function_advice(context, name);
    if (advice == nullptr) return;
    std::optional<syntax::SyntaxToken> ident = syntax::child_name_ident(call);
    // The `do` form is the recommended one for `cd` and `redirect_stdout`,
    // and so is passing the function as the first argument.
    SyntaxNode parent = call.parent();
    if (parent && parent.kind() == SyntaxKind::DO_EXPR) return;
    if (has_restoring_form(name) && passes_function_first(call)) return;
    if (is_definition_signature(call) || !confirmed(context, call, *ident, name)) return;
    syntax::TextRange range = ident->range();
    out.push_back(Diagnostic::make(ID, range.start, range.end, fmt::format("`{}` is discouraged: {}", name, *advice)));
  }
};

}  // namespace

std::unique_ptr<const Rule> discouraged_function_rule() { return std::make_unique<DiscouragedFunction>(); }

}  // namespace quelm::linter::rules
