// Flags a nested `module` named like the module that directly contains it:
// the child rebinds the parent's name for itself inside the parent.
//
//   module A
//   module A   # reported
//   end
//   end

#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "semantic/module_path.hpp"
#include "semantic/resolution.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "module-shadows-parent";

constexpr std::array KINDS = {SyntaxKind::MODULE_DEF};

constexpr std::array EXAMPLES = {
    RuleExample{"A submodule shadowing the module that contains it:", "module A\n\nmodule A\nend\n\nend\n"},
};

// `@eval module A ... end` and quoted modules are code for later.
bool in_macro_or_quote(const SyntaxNode& node) {
  for (const SyntaxNode& ancestor : node.ancestors()) {
    SyntaxKind kind = ancestor.kind();
    if (kind == SyntaxKind::QUOTE_EXPR || kind == SyntaxKind::QUOTE_SYM || kind == SyntaxKind::MACRO_CALL) return true;
  }
  return false;
}

class ModuleShadowsParent final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a nested `module` with the same name as its direct parent module. A module binds its own name "
           "inside itself, so the child rebinds that self-reference: `A` in the parent body then refers to the "
           "child, and qualified names like `A.x` resolve against the wrong module. The usual cause is a file "
           "`include`d into the module it already defines. No fix: renaming a module means updating every "
           "reference to it.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& module = element.as_node();
    std::optional<SyntaxNode> signature = syntax::child_signature(module);
    if (!signature) return;
    std::optional<SyntaxNode> name = syntax::child_name(*signature);
    if (!name) return;
    std::optional<syntax::SyntaxToken> ident = syntax::ident_token(*name);
    if (!ident || in_macro_or_quote(module)) return;
    // A module's own scope covers its body only, so the scope around the
    // `module` keyword is the one the module is defined in.
    const semantic::SemanticModel& model = context.model();
    semantic::ScopeId scope = semantic::innermost_scope(model, module.range().start);
    semantic::ModulePath path = semantic::scope_module_path(model, scope);
    if (path.empty() || path.back().view() != ident->text()) return;
    out.push_back(Diagnostic::make(ID, ident->range().start, ident->range().end,
                                   fmt::format("module `{}` has the same name as its parent module", ident->text())));
  }
};

}  // namespace

std::unique_ptr<const Rule> module_shadows_parent_rule() { return std::make_unique<ModuleShadowsParent>(); }

}  // namespace quelm::linter::rules
