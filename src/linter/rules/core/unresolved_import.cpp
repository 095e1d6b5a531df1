// Flags a `using` or `import` of a package that the file's project does not
// declare and the library index does not know:
//
//   using LinearAlgebra   # declared in [deps]
//   using Frobnicate      # reported
//
// Only the first segment counts; relative paths, Base, Core and Main, and
// loads inside quoted code or macro calls are exempt.

#include <array>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "linter/dynamic_code_facts.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "semantic/model.hpp"

namespace quelm::linter::rules {
namespace {

constexpr std::string_view ID = "unresolved-import";

constexpr std::array EXAMPLES = {
    RuleExample{"The project declares `LinearAlgebra` in `[deps]`, but not `Frobnicate`:",
                "using LinearAlgebra\nusing Frobnicate\n"},
};

// `declared_dependencies` must be non-null before the rule reports anything, so the example needs
// a dependency list. With `LinearAlgebra` on it, the first import passes as declared and only
// `Frobnicate` goes on to the index lookup.
constexpr std::array<std::string_view, 1> EXAMPLE_DEPS = {"LinearAlgebra"};

bool always_loadable(std::string_view package) { return package == "Base" || package == "Core" || package == "Main"; }

// Without a library host or the project's `[deps]` nothing can be judged.
bool can_judge(const LibraryContext& library) {
  return library.host != HostKind::Unavailable && library.declared_dependencies != nullptr;
}

class UnresolvedImport final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a `using`/`import` of a module the enclosing project cannot load: a name that is neither in its "
           "`Project.toml` `[deps]` nor provided by the harvested environment (the standard library included). "
           "Julia resolves a bare `using Foo` against the active project, so an undeclared name raises "
           "`ArgumentError: Package Foo not found in current path` when the module loads. Relative paths (`using "
           ".Sub`), interpolated paths, and loads inside quoted code or macro calls are exempt, and a name the "
           "harvest resolved is always accepted — so a transitive dependency goes unreported rather than risking "
           "a false positive. Off by default: the rule needs the project context that only a package source file "
           "carries, so the language server enables it for workspace member files while the CLI leaves it opt-in.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const std::string_view> example_project_deps() const override { return EXAMPLE_DEPS; }
  // Uses the same test as `check_file`, so the two agree on when the rule has nothing to say. A
  // new precondition belongs in `can_judge`, where both pick it up.
  bool can_report(const LintContext& context) const override { return can_judge(context.library()); }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    const LibraryContext& library = context.library();
    // Must come before the loop, which dereferences `declared_dependencies` without testing it
    // again.
    if (!can_judge(library)) return;
    const DynamicCodeFacts& facts = context.dynamic_code();
    for (const semantic::ImportDecl& decl : context.model().imports) {
      // `using .Sub` has a nonzero dot count and names no package. The other two tests guard later
      // steps: `front()` needs a nonempty path, and `package_range` is dereferenced for the
      // diagnostic.
      if (decl.relative_dots != 0 || decl.module_path.empty() || !decl.package_range) continue;
      // The range tested is that of the whole declaration, not just of the package name.
      if (range_lists_cover(facts, decl.start, decl.end)) continue;
      // `using Foo.Bar` is judged by `Foo` alone, so a wrong `Bar` is not reported here.
      std::string_view package = decl.module_path.front().view();
      if (always_loadable(package) || library.declared_dependencies->contains(package)) continue;
      // Reached only by undeclared names. A package the index knows is accepted all the same,
      // which is how a transitive dependency goes unreported.
      if (library.lookup->find_package(package) != nullptr) continue;
      auto [start, end] = *decl.package_range;
      // The message quotes the first segment only, matching the name that was looked up.
      out.push_back(Diagnostic::make(ID, start, end, fmt::format("`{}` is not a dependency of this project", package)));
    }
  }
};

}  // namespace

// The class has internal linkage, so other source files can obtain the rule only through this
// factory.
std::unique_ptr<const Rule> unresolved_import_rule() { return std::make_unique<UnresolvedImport>(); }

}  // namespace quelm::linter::rules
