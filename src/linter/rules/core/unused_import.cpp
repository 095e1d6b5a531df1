// Flags an explicitly imported name that is never used.
//
//   using Base: sortperm, sum   # `sortperm` reported
//   println(sum([1, 2, 3]))

#include <algorithm>
#include <array>
#include <memory>

#include <fmt/format.h>

#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/module_uses.hpp"
#include "linter/rule.hpp"
#include "semantic/model.hpp"
#include "semantic/module_path.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::BindingKind;

constexpr std::string_view ID = "unused-import";

constexpr std::array EXAMPLES = {
    RuleExample{"`sortperm` is imported but never referenced:",
                "using Base: sortperm, sum\n\nprintln(sum([1, 2, 3]))\n"},
};

// The module name that a whole-module `using X` brings in: its exports
// resolve elsewhere, so the name itself need not be read.
bool from_whole_module_using(const semantic::SemanticModel& model, const semantic::Binding& binding) {
  return std::ranges::any_of(model.imports, [&](const semantic::ImportDecl& decl) {
    return !decl.is_import && !decl.names && decl.start <= binding.start && binding.end <= decl.end;
  });
}

// `import Dep: f` in a package module `Pkg.Sub` that a file of the
// workspace reads as `Pkg.Sub.f` (also through `const P = Pkg`): the
// package surfaces the name for its users.
bool read_through_package_module(const LintContext& context, const semantic::Binding& binding) {
  const LibraryContext& library = context.library();
  if (!library.workspace_reads_qualified || !library.package || !library.package->package) return false;
  const semantic::SemanticModel& model = context.model();
  if (!semantic::is_global_scope(model.scopes[binding.scope].kind)) return false;
  const std::string& package = library.package->package->package;
  std::vector<semantic::Name> base(library.package->module_path.begin(), library.package->module_path.end());
  std::string text = package;
  for (const semantic::Name& segment : semantic::package_module_path(model, base, binding.scope, package)) {
    text += '.';
    text += segment.view();
  }
  text += '.';
  text += binding.name.view();
  return library.workspace_reads_qualified(text);
}

class UnusedImport final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag an explicitly imported name that is never used: `import X`, `import X as Y`, and the colon-item "
           "forms `using X: a` / `import X: a`. The whole-module `using X` form is exempt, since it attaches "
           "exports that resolve elsewhere. A qualified use (`X.f`) or a re-`export` counts as a use, and so does, "
           "for an import in a package module, a read of it through that module (`Pkg.f`, `Pkg.Sub.f`, or "
           "`HT.f` after `const HT = Pkg`) in any file of the workspace.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    const semantic::SemanticModel& model = context.model();
    for (const semantic::Binding& binding : model.bindings) {
      if (binding.used || binding.kind != BindingKind::Import) continue;
      // Files that a computed include brings into the module may use it.
      if (context.module_files_unknown(binding.scope)) continue;
      if (from_whole_module_using(model, binding)) continue;
      // A file included into the same module may read it, qualify through
      // it or add methods to it.
      if (const FileModuleUses* uses = context.module_uses();
          uses && uses->used_in_module(binding.scope, binding.name.view()))
        continue;
      if (read_through_package_module(context, binding)) continue;
      out.push_back(Diagnostic::make(ID, binding.start, binding.end,
                                     fmt::format("`{}` is imported but never used", binding.name.view())));
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> unused_import_rule() { return std::make_unique<UnusedImport>(); }

}  // namespace quelm::linter::rules
