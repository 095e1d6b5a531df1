// Flags a call to a function whose every visible definition is a bodyless
// declaration, so that its method table is empty:
//
//   function normalize end
//   normalize("data")     # reported
//
// Only functions of the file or its workspace package are judged, with the
// methods that the package's extensions and the other workspace packages
// add; an exported or public declaration is an interface others may
// implement, and so is every declaration of a package whose fellow
// workspace members may add methods unseen.

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/core/method_tables.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::ModuleSummary;

constexpr std::string_view ID = "function-has-no-methods";

constexpr std::array EXAMPLES = {
    RuleExample{"`normalize` is declared but never given a method:", "function normalize end\n\nnormalize(\"data\")\n"},
};

// What the summaries say of a name, over a module and its sub-modules.
struct FunctionDefinitionFacts {
  bool declaration_only = false;
  bool has_method = false;
  bool names_type = false;
  bool listed_name = false;  // exported, declared public, or a module's own name
};

void function_definition_facts(FunctionDefinitionFacts& facts, const ModuleSummary& module, std::string_view name) {
  MethodCollection methods;
  collect_method_signatures(methods, module, name);
  facts.declaration_only = facts.declaration_only || methods.has_declaration_only;
  facts.has_method = facts.has_method || !methods.signatures.empty();
  facts.names_type = facts.names_type || methods.names_type;
  facts.listed_name = facts.listed_name || lists_name(module, name);
}

class FunctionHasNoMethods final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a call to a function whose every visible definition is a bodyless `function f end` declaration. "
           "Such a function has an empty method table, so the call raises `MethodError` whatever it passes. Only "
           "a name the closed world defines is checked — one belonging to this file or to the enclosing workspace "
           "package — since the owner of a `using`'d or Base/Core name may add methods elsewhere. A declaration "
           "the package `export`s or declares `public` is exempt as an interface hook for a package extension or "
           "a downstream package to implement, as is a name that also names a type. Methods that the package's "
           "extensions and the other workspace packages add count; every declaration of a package in a workspace "
           "whose members are not all known is exempt, since they may add methods no summary shows. The file is "
           "skipped entirely "
           "when it `eval`s, `include`s outside a known workspace, or `using`s a module the library cannot "
           "resolve, and call sites in macro calls or quoted code are exempt. Off by default: like `call-arity` "
           "the rule needs project context to be sound, so the language server enables it for workspace member "
           "files while the CLI leaves it opt-in.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  bool can_report(const LintContext& context) const override {
    return context.script_projects() == nullptr && !included_by_another_file(context);
  }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    std::optional<MethodTableFile> file = method_table_file(context);
    if (!file) return;
    // Asked only when a call would be reported.
    std::optional<bool> members_unseen;
    std::optional<FamilyMethods> family;
    for_each_plain_call(context.root(), [&](const tree::GreenNode& green, uint32_t offset) {
      std::string_view name = callee_name(green);
      semantic::Resolution resolution = semantic::resolve_name_in_hosts(*file->resolve, name, offset, false);
      if (!is_closed_world_function(context.model(), resolution)) return;
      FunctionDefinitionFacts facts;
      function_definition_facts(facts, file->summary, name);
      if (file->package) function_definition_facts(facts, *file->package, name);
      if (!facts.declaration_only || facts.has_method || facts.names_type || facts.listed_name) return;
      MethodCollection added;
      if (!family) family.emplace(context);
      family->add_to(added, name);
      if (!added.signatures.empty()) return;
      syntax::SyntaxNode call = handle_of(context.root(), green, offset);
      if (!call || is_definition_signature(call)) return;
      std::optional<syntax::SyntaxToken> callee = syntax::child_name_ident(call);
      if (!callee) return;
      if (!members_unseen) members_unseen = file->package != nullptr && workspace_members_unseen(context);
      if (*members_unseen) return;
      syntax::TextRange range = callee->range();
      out.push_back(Diagnostic::make(
          ID, range.start, range.end,
          fmt::format("`{}` has no methods: every definition is a bodyless `function {} end`", name, name)));
    });
  }
};

}  // namespace

std::unique_ptr<const Rule> function_has_no_methods_rule() { return std::make_unique<FunctionHasNoMethods>(); }

}  // namespace quelm::linter::rules
