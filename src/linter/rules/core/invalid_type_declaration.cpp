// Flags a `::` declaration whose type is a function, which Julia rejects
// when it runs:
//
//   scale(x) = 2x
//   apply(y::scale) = y   # reported: `scale` is a function
//
// Only a closed answer counts: a function of the file or a top-level
// function of the workspace package, with no type, constant or module of
// the same name anywhere in either.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "semantic/summarize.hpp"
#include "semantic/summary_lookups.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;
using semantic::ResolutionKind;
using syntax::SyntaxKind;

constexpr std::string_view ID = "invalid-type-declaration";

constexpr std::array KINDS = {SyntaxKind::TYPE_ANNOTATION};

constexpr std::array EXAMPLES = {
    RuleExample{"`scale` is a function, so declaring `y::scale` is a `TypeError`:",
                "scale(x) = 2x\n\napply(y::scale) = y\n"},
};

const semantic::ModuleSummary* package_root(const LintContext& context) {
  const LibraryContext& library = context.library();
  if (library.host != HostKind::Package || !library.package) return nullptr;
  return &library.package->package->root;
}

// Whether the resolved name is a function of the file, or one of the
// package module the resolution names.
bool names_function(const LintContext& context, const semantic::Resolution& resolution, std::string_view name) {
  if (resolution.kind == ResolutionKind::Binding)
    return context.model().bindings[resolution.binding].kind == BindingKind::Function;
  if (resolution.kind != ResolutionKind::ModuleGlobal) return false;
  const semantic::ModuleSummary* root = package_root(context);
  if (root == nullptr) return false;
  std::vector<std::string> path;
  for (const semantic::Name& segment : resolution.module_path) path.emplace_back(segment.view());
  const semantic::ModuleSummary* module = semantic::find_module_summary(*root, path);
  return module != nullptr && semantic::module_owns_function(*module, name);
}

// Whether something else than a function carries the name, in the file or
// the package: then the name may well hold a type.
bool declares_non_function(const LintContext& context, std::string_view name) {
  bool in_file = std::ranges::any_of(context.model().bindings, [&](const semantic::Binding& binding) {
    return binding.name == name && (binding.kind == BindingKind::Const || binding.kind == BindingKind::Type ||
                                    binding.kind == BindingKind::Module || binding.kind == BindingKind::Import);
  });
  // The model keeps a name's first definition as its binding, so a type
  // defined after a method of the same name shows in the file's summary.
  if (in_file || semantic::module_tree_declares(semantic::summarize_file(context.root()), name)) return true;
  const semantic::ModuleSummary* root = package_root(context);
  return root != nullptr && semantic::module_tree_declares(*root, name);
}

class InvalidTypeDeclaration final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a `::` type declaration whose declared type is a function. The right side of a `::` must be a "
           "type, and Julia checks it eagerly: `f(x::g)` for a generic function `g` raises a `TypeError` when the "
           "method is defined, and a value-position `x::g` raises one as soon as it runs. The rule is deliberately "
           "partial, since only a closed answer about a name is trustworthy: it fires for a function defined in "
           "this file and for a top-level function of the enclosing workspace package, and stays silent for a "
           "Base/Core name (the export snapshot records no kinds), an imported name, and any binding that could "
           "hold a type such as a variable or a `const` alias. A same-named type, `const`, or module anywhere in "
           "the file or the package withholds the finding, so an outer constructor (`Foo(x::Int) = …`, which "
           "binds `Foo` as a function too) is never flagged. The file is skipped entirely when it `eval`s, "
           "`include`s outside a known workspace, or `using`s a module the library cannot resolve, and "
           "annotations inside a macro call or quoted code are exempt. Off by default: like the other "
           "resolution-gated rules it needs project context, so the language server enables it for workspace "
           "member files while the CLI leaves it opt-in via `[lint] extend-select`.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }
  bool can_report(const LintContext& context) const override { return !included_by_another_file(context); }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node() || !context.names_complete() || included_by_another_file(context)) return;
    std::optional<syntax::Expr> type = syntax::expr_after_double_colon(element.as_node());
    if (!type || type->tag() != syntax::ExprTag::Name) return;
    std::optional<syntax::SyntaxToken> ident = syntax::ident_token(type->syntax());
    if (!ident) return;
    syntax::TextRange range = ident->range();
    if (range_lists_cover(context.dynamic_code(), range.start, range.end)) return;
    const semantic::ResolveContext* resolve = context.resolve_context();
    if (resolve == nullptr) return;
    std::string_view name = ident->text();
    semantic::Resolution resolution = semantic::resolve_name_in_hosts(*resolve, name, range.start, false);
    if (!names_function(context, resolution, name) || declares_non_function(context, name)) return;
    out.push_back(Diagnostic::make(
        ID, range.start, range.end,
        fmt::format("`{}` is a function, not a type: `::{}` is not a valid type declaration", name, name)));
  }
};

}  // namespace

std::unique_ptr<const Rule> invalid_type_declaration_rule() { return std::make_unique<InvalidTypeDeclaration>(); }

}  // namespace quelm::linter::rules
