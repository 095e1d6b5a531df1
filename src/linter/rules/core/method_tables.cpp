/*
 * Decides whether a file's calls can be judged against known methods, and gathers those methods
 * from module summaries. method_table_file is the gate, and its result carries the file's summary
 * and the package root that the import test reads. collect_method_signatures and
 * FamilyMethods::add_to both append to a MethodCollection, which holds pointers into the summaries
 * and so must not outlive them. Two further tests take a resolved callee and tell whether it
 * belongs to the file or package, and whether it extends an imported function.
 */
#include "linter/rules/core/method_tables.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/model.hpp"
#include "semantic/module_path.hpp"
#include "semantic/summarize.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::linter::rules {

std::optional<MethodTableFile> method_table_file(const LintContext& context) {
  // Each of these conditions means that names or methods may come from elsewhere, so a method
  // absent from the summaries would prove nothing.
  if (context.script_projects() || !context.names_complete() || included_by_another_file(context)) return std::nullopt;
  const semantic::ResolveContext* resolve = context.resolve_context();
  if (resolve == nullptr) return std::nullopt;
  MethodTableFile file{resolve, semantic::summarize_file(context.root()), nullptr};
  const LibraryContext& library = context.library();
  // The file's summary is held by value, but this is a pointer into the library's data. It stays
  // null for any other host, and extends_imported_function relies on that.
  if (library.host == HostKind::Package && library.package) file.package = &library.package->package->root;
  return file;
}

namespace {

void add_signatures(MethodCollection& collection, const semantic::FunctionSummary& function) {
  for (const semantic::MethodSignature& signature : function.signatures) {
    if (signature.has_arguments) {
      // Stores the element's address, so function.signatures must not change while the collection
      // is in use. With `function f end` and `f(x) = 1`, the collection gets one signature and the
      // flag.
      collection.signatures.push_back(&signature);
    } else {
      collection.has_declaration_only = true;
    }
  }
}

}  // namespace

// Appends and never clears, so one collection can take several modules in turn; passing the same
// module twice lists its signatures twice. Matching is by bare name, so an `f` in a module and
// another `f` in its submodule end up together.
void collect_method_signatures(MethodCollection& collection, const semantic::ModuleSummary& module,
                               std::string_view name) {
  for (const semantic::FunctionSummary& function : module.functions)
    if (function.name == name) add_signatures(collection, function);
  if (std::ranges::any_of(module.types, [&](const semantic::TypeSummary& type) { return type.name == name; }))
    collection.names_type = true;
  for (const semantic::ModuleSummary& submodule : module.submodules)
    collect_method_signatures(collection, submodule, name);
}

FamilyMethods::FamilyMethods(const LintContext& context) {
  const LibraryContext& library = context.library();
  // Leaves the table empty, so add_to then adds nothing.
  if (library.host != HostKind::Package || !library.package) return;
  const semantic::PackageSummary& own = *library.package->package;
  // Only the extensions are gathered here. The package's own root is reachable through
  // MethodTableFile::package, and gathering it too could list its methods twice.
  for (const semantic::ModuleSummary& extension : own.extensions) gather(extension, own.package);
  if (!library.workspace_packages) return;
  for (const std::string& other : *library.workspace_packages) {
    // Without this skip the package's own root would be gathered and its extensions gathered a
    // second time.
    if (other == own.package) continue;
    // A package without a summary is passed over, but its extensions are still asked for. The name
    // to match stays that of the host package, not `other`.
    if (const semantic::ModuleSummary* root = library.lookup->find_package(other)) gather(*root, own.package);
    for (const semantic::ModuleSummary& extension : library.lookup->package_extensions(other))
      gather(extension, own.package);
  }
}

// A record adds to the package's function when it is qualified with the
// package (`A.f`, `A.Sub.f`), or is written under a name that the module's
// `import A: f` (`import A: f as g`) binds.
void FamilyMethods::gather(const semantic::ModuleSummary& module, std::string_view package) {
  for (const semantic::FunctionSummary& function : module.functions) {
    if (function.qualifier) {
      // For host package `A`, `A.Sub.f(x) = 1` has the qualifier `A`, `Sub` and is filed under
      // `f`, while `B.f(x) = 1` is dropped. The emptiness test must precede front().
      if (!function.qualifier->empty() && function.qualifier->front() == package)
        added_[function.name].push_back(&function);
      continue;
    }
    // After `import A: f as g`, a method written `g(x) = 1` matches on entry.name `g` but is filed
    // under source_name `f`, the name callers look up. A `using` or a relative import does not
    // count.
    for (const semantic::ImportSummary& entry : module.imports)
      if (entry.is_import && entry.relative_level == 0 && !entry.path.empty() && entry.path.front() == package &&
          entry.name == function.name)
        added_[entry.source_name].push_back(&function);
  }
  // Each submodule is matched against its own imports, not those of the module around it.
  for (const semantic::ModuleSummary& submodule : module.submodules) gather(submodule, package);
}

void FamilyMethods::add_to(MethodCollection& collection, std::string_view name) const {
  // Uses find because operator[] would insert an empty entry and cannot be called in a const
  // method.
  auto found = added_.find(name);
  if (found == added_.end()) return;
  for (const semantic::FunctionSummary* function : found->second) add_signatures(collection, *function);
}

bool lists_name(const semantic::ModuleSummary& module, std::string_view name) {
  if (std::ranges::any_of(module.names, [&](const semantic::NameEntry& entry) { return entry.name == name; }))
    return true;
  return std::ranges::any_of(module.submodules,
                             [&](const semantic::ModuleSummary& submodule) { return lists_name(submodule, name); });
}

bool is_closed_world_function(const semantic::SemanticModel& model, const semantic::Resolution& resolution) {
  if (resolution.kind == semantic::ResolutionKind::ModuleGlobal) return true;
  if (resolution.kind != semantic::ResolutionKind::Binding) return false;
  // The binding index is read only once the kind is known to be Binding. A function defined inside
  // another function fails the scope test, and a global such as `f = 1` fails the kind test.
  const semantic::Binding& binding = model.bindings[resolution.binding];
  return binding.kind == semantic::BindingKind::Function && semantic::is_global_scope(model.scopes[binding.scope].kind);
}

}  // namespace quelm::linter::rules

namespace quelm::linter::rules {
namespace {

std::vector<std::string> path_strings(std::span<const semantic::Name> path) {
  std::vector<std::string> texts;
  for (const semantic::Name& segment : path) texts.emplace_back(segment.view());
  return texts;
}

bool imports_at(const semantic::ModuleSummary* root, std::span<const std::string> path, std::string_view name) {
  if (root == nullptr) return false;
  // A path that leads to no module counts as no import, just like a null root.
  const semantic::ModuleSummary* module = semantic::find_module_summary(*root, path);
  return module != nullptr && semantic::module_imports_name(*module, name);
}

}  // namespace

bool extends_imported_function(const LintContext& context, const MethodTableFile& file,
                               const semantic::Resolution& resolution, std::string_view name) {
  // A module global already carries its module path, so the package summary is asked directly;
  // without a package the answer is false.
  if (resolution.kind == semantic::ResolutionKind::ModuleGlobal)
    return imports_at(file.package, path_strings(resolution.module_path), name);
  if (resolution.kind != semantic::ResolutionKind::Binding) return false;
  const semantic::SemanticModel& model = context.model();
  semantic::ScopeId scope = model.bindings[resolution.binding].scope;
  // Tries the file's own summary first, using the modules that enclose the binding within this
  // file.
  if (imports_at(&file.summary, path_strings(semantic::scope_module_path(model, scope)), name)) return true;
  const LibraryContext& library = context.library();
  if (!file.package || !library.package) return false;
  std::vector<semantic::Name> base;
  // The import may stand in another file of the package: `import Base: size` in the main file,
  // `size(b::Box) = (1,)` in an included one. The path is therefore rebuilt from the package's
  // side, starting from the library's module_path, and looked up in the package summary.
  for (const std::string& segment : library.package->module_path) base.emplace_back(segment);
  semantic::ModulePath path = semantic::package_module_path(model, base, scope, file.package->name);
  return imports_at(file.package, path_strings(path), name);
}

}  // namespace quelm::linter::rules
