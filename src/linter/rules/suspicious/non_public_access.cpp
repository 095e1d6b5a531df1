// Flags a qualified read of a name that the target module neither exports
// nor declares `public`: a use of another module's internals.
//
//   Base.summarysize(x)        # public
//   Base.unwrap_unionall(T)    # reported
//
// Only a qualifier that names a harvested module is judged; a module that
// declares no API, one that re-exports, and the package under development
// are left alone.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "linter/dynamic_code_facts.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_arguments.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "syntax/kinds.hpp"

namespace quelm::linter::rules {
namespace {

using semantic::ModuleSummary;
using semantic::ResolutionKind;
using syntax::SyntaxKind;

constexpr std::string_view ID = "non-public-access";

constexpr std::array EXAMPLES = {
    RuleExample{"`summarysize` is part of Base's public API; `unwrap_unionall` is not:",
                "Base.summarysize(x)\nBase.unwrap_unionall(T)\n"},
    RuleExample{"Macros are checked in their own namespace:", "Base.@_inline_meta\n"},
};

// A linear scan for an exact match. An entry counts whatever else it records, so a caller learns
// that the name is listed but not how it was declared.
bool lists(const ModuleSummary& module, std::string_view name) {
  return std::ranges::any_of(module.names, [&](const semantic::NameEntry& entry) { return entry.name == name; });
}

// Every module but a `baremodule` sees Base's names, so a Base or Core
// export read through any module is that export.
bool is_base_or_core_name(const semantic::LibraryLookup& lookup, std::string_view name) {
  // Base is tried before Core and the first hit ends the search. Within each package the indexed
  // exports come before the scan of its full list.
  for (std::string_view package : {std::string_view("Base"), std::string_view("Core")}) {
    // The exports are indexed; only a `public` name needs the list.
    if (lookup.package_exports(package, name)) return true;
    // A package that the lookup does not hold gives null here and is passed over, so its list
    // counts as having no match.
    if (const ModuleSummary* root = lookup.find_package(package); root && lists(*root, name)) return true;
  }
  return false;
}

// True for an empty list too, since `all_of` holds on an empty range. A module `Foo` listing only
// `Foo` declares nothing, while one listing `Foo` and `bar` has an API and is judged.
bool declares_no_api(const ModuleSummary& module) {
  return std::ranges::all_of(module.names, [&](const semantic::NameEntry& entry) { return entry.name == module.name; });
}

// Definition sites are not reads: `Base.show(io, x) = ...`, `Foo.bar = 1`.
bool is_definition_site(const syntax::SyntaxNode& root, const semantic::QualifiedRead& read) {
  // The read's range leads back to its node in the tree, and that node's place under its parent
  // decides. In `Foo.bar = 1` the node is the first child of the assignment, so this is a write;
  // in `y = Foo.bar` it is not the first child and stays a read.
  syntax::SyntaxElement element = tree::covering_element(root, syntax::TextRange{read.start, read.end});
  if (!element.is_node()) return false;
  syntax::SyntaxNode node = element.as_node();
  syntax::SyntaxNode parent = node.parent();
  if (!parent || parent.first_child() != node) return false;
  if (parent.kind() == SyntaxKind::ASSIGNMENT_EXPR) return true;
  // A call such as `Base.show(io, x)` has the same shape whether it is made or defined, so the
  // callee position alone is not enough: the call must also be the signature of a definition.
  return parent.kind() == SyntaxKind::CALL_EXPR && is_definition_signature(parent);
}

// The module path the qualifier stands for; none when it is no module.
std::optional<std::vector<std::string>> qualifier_module(const LintContext& context,
                                                         const semantic::ResolveContext& resolve,
                                                         const semantic::QualifiedRead& read) {
  // Needs a non-empty path; `check_file` ensures this by dropping reads of fewer than two
  // segments.
  std::string_view qualifier = read.path.front().view();
  semantic::Resolution resolution = semantic::resolve_name_in_hosts(resolve, qualifier, read.start, false);
  switch (resolution.kind) {
    case ResolutionKind::HostModuleGlobal:
    case ResolutionKind::Undetermined:
    case ResolutionKind::ModuleGlobal: return std::nullopt;
    case ResolutionKind::Binding: {
      // A local or a parameter holds a value, so only an import binding can go on to name a module
      // here.
      if (context.model().bindings[resolution.binding].kind != semantic::BindingKind::Import) return std::nullopt;
      // The binding does not give the imported path, so the declarations are searched for one that
      // makes the qualifier visible. `import A.B` is visible as `B` and `import A.B as C` as `C`;
      // both give the path A, B. Item lists and relative imports are skipped, and the first match
      // wins.
      for (const semantic::ImportDecl& decl : context.model().imports) {
        if (decl.names || decl.relative_dots != 0 || decl.module_path.empty()) continue;
        std::string_view visible = decl.alias ? decl.alias->view() : decl.module_path.back().view();
        if (visible != qualifier) continue;
        std::vector<std::string> path;
        for (const semantic::Name& segment : decl.module_path) path.emplace_back(segment.view());
        return path;
      }
      // The import came from a skipped form, such as `import Foo: Bar`, where `Bar` may be any
      // value.
      return std::nullopt;
    }
    case ResolutionKind::BuiltinExport:
      // A submodule reached through an export needs its owner in front: `Threads` resolved to
      // module `Base` gives Base, Threads. When the module is the qualifier itself, as with
      // `Base`, one segment is enough, or the path would become Base, Base.
      if (resolution.module != qualifier) return std::vector<std::string>{resolution.module, std::string(qualifier)};
      return std::vector<std::string>{std::string(qualifier)};
    // Any other kind is taken as a package name. A wrong guess does no harm when no such package
    // was harvested, because `harvested_module` then gives null and the read is dropped.
    default: return std::vector<std::string>{std::string(qualifier)};
  }
}

// Walks from the package down one submodule per segment and gives null as soon as one is not
// found. The path must not be empty, and the result is a borrowed pointer that the caller must not
// free.
const ModuleSummary* harvested_module(const semantic::LibraryLookup& lookup, std::span<const std::string> path) {
  const ModuleSummary* module = lookup.find_package(path.front());
  for (size_t i = 1; module != nullptr && i < path.size(); ++i) {
    auto found = std::ranges::find_if(module->submodules,
                                      [&](const ModuleSummary& submodule) { return submodule.name == path[i]; });
    module = found == module->submodules.end() ? nullptr : &*found;
  }
  return module;
}

class NonPublicAccess final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag a qualified read of a name the target module neither `export`s nor declares `public`. Those two "
           "statements are how a Julia module says what its API is — `public` (1.11) declares intent without "
           "attaching the name to a `using` — so everything else is internal and free to change in a patch "
           "release. Only a qualifier that really names a module is checked: a local, a parameter, a name an item "
           "list bound (`import Foo: Bar`), and any plain field access are values, not modules. Two kinds of "
           "module are left alone: one that declares no public API at all, whose whole surface is reached "
           "qualified by design, and one that re-exports with `Reexport.jl`, whose `@reexport using Bar` is a "
           "macro call the index cannot follow. So is the package under development, whose own internals its "
           "files may use. A Base/Core export reaches through any module, since every module but a `baremodule` "
           "implicitly does `using Base` — `Threads.ReentrantLock` is Base's type — and so do the `eval` and "
           "`include` every module binds for itself. Definition sites are not reads: `Base.show(io, x) = …` "
           "extends a function and `Foo.bar = 1` writes one, and code inside a quote or a macro call is exempt as "
           "everywhere else. Off by default: the rule needs the harvested library that only project context "
           "provides, and it reports what a module *declared*, so a package whose documented interface is "
           "qualified and unexported is reported too. No fix — the caller cannot make someone else's name "
           "public.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }

  void check_file(const LintContext& context, Diagnostics& out) const override {
    // A finding rests on a name being absent from a list, so the file is skipped when the context
    // cannot back that up. The null test below also guards the later `*resolve`.
    if (!context.names_complete()) return;
    const semantic::ResolveContext* resolve = context.resolve_context();
    if (resolve == nullptr || context.library().host == HostKind::Unavailable) return;
    const DynamicCodeFacts& facts = context.dynamic_code();
    // An extension may read its parent package's internals.
    std::optional<std::string> parent;
    // Kept apart from `parent` because an empty `parent` is also a valid answer. With the flag,
    // `extension_parent` runs at most once per file, and only if some read gets that far.
    bool parent_known = false;
    for (const semantic::QualifiedRead& read : context.model().qualified_reads) {
      if (read.path.size() < 2) continue;
      std::string_view name = read.path.back().view();
      if (name == "eval" || name == "include") continue;
      if (exempt(facts, read) || is_definition_site(context.root(), read)) continue;
      check_read(context, *resolve, read, parent, parent_known, out);
    }
  }

 private:
  // Quoted code always; macro calls only for value reads, since a macro
  // read names the macro itself.
  static bool exempt(const DynamicCodeFacts& facts, const semantic::QualifiedRead& read) {
    // Being covered is not enough by itself: a covered read outside a quote is exempt when it
    // reads a value, but `Base.@_inline_meta` there is still checked.
    if (!range_lists_cover(facts, read.start, read.end)) return false;
    return quoted_ranges_cover(facts, read.start, read.end) || !read.is_macro;
  }

  static void check_read(const LintContext& context, const semantic::ResolveContext& resolve,
                         const semantic::QualifiedRead& read, std::optional<std::string>& parent, bool& parent_known,
                         Diagnostics& out) {
    std::optional<std::vector<std::string>> path = qualifier_module(context, resolve, read);
    if (!path) return;
    // Adds the segments between the qualifier and the final name. For `A.B.c` with `A` standing
    // for itself, only `B` is added, giving A, B to look up and `c` to judge; a two-segment read
    // adds nothing.
    for (size_t i = 1; i + 1 < read.path.size(); ++i) path->emplace_back(read.path[i].view());
    const LibraryContext& library = context.library();
    // Only the front segment is compared, so the package's submodules are left alone too. Aliases
    // are already resolved in `path`, so `import Foo as F` is still recognised as `Foo`.
    if (library.host == HostKind::Package && library.package && path->front() == library.package->package->package)
      return;
    if (!parent_known) {
      parent = extension_parent(context);
      parent_known = true;
    }
    if (parent && path->front() == *parent) return;
    const ModuleSummary* module = harvested_module(*library.lookup, *path);
    // Silence wherever a missing name would prove nothing. The null test must stay first, since
    // the other two dereference the module.
    if (module == nullptr || declares_no_api(*module) || names_not_all_known(*module)) return;
    std::string_view name = read.path.back().view();
    if (lists(*module, name) || (!module->is_bare && is_base_or_core_name(*library.lookup, name))) return;
    // The message repeats the qualifier as the user wrote it, not the resolved `path`: after
    // `import Foo as F`, a read of `F.Sub.x` is looked up in Foo, Sub but reported as `F.Sub`.
    std::string written(read.path.front().view());
    for (size_t i = 1; i + 1 < read.path.size(); ++i) {
      written += '.';
      written += read.path[i].view();
    }
    out.push_back(Diagnostic::make(ID, read.start, read.end,
                                   fmt::format("`{}` does not export `{}` or declare it `public`", written, name)));
  }
};

}  // namespace

std::unique_ptr<const Rule> non_public_access_rule() { return std::make_unique<NonPublicAccess>(); }

}  // namespace quelm::linter::rules
