// The methods of one function gathered from the workspace packages'
// summaries.

#include "ide/workspace_methods.hpp"

#include <algorithm>

#include "ide/hover/documentation.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::ide {
namespace {

const semantic::FunctionSummary* own_function(const semantic::ModuleSummary& module, std::string_view name) {
  auto found = std::ranges::find_if(module.functions, [&](const semantic::FunctionSummary& function) {
    return function.name == name && !function.qualifier;
  });
  return found == module.functions.end() ? nullptr : &*found;
}

const semantic::ModuleSummary* package_root(std::span<const PackageTree> packages, std::string_view package) {
  auto found = std::ranges::find_if(packages, [&](const PackageTree& tree) { return tree.name == package; });
  return found == packages.end() ? nullptr : found->root;
}

void append_methods(FunctionMethods& out, std::string_view package, const semantic::FunctionSummary& function) {
  for (const semantic::MethodSignature& method : function.signatures) out.methods.push_back({package, &method});
  if (!out.doc && function.doc) out.doc = &*function.doc;
}

// Whether a record qualified `qualifier`, in the module at `path` of the
// package `tree` (`module` itself), adds to the module at `target` of
// `package`: the qualifier names that module in full (`Dist.Sub.g`), or,
// inside that package, as a sub-module seen from where the record stands
// (`Sub.g` in Dist).
bool adds_to(std::span<const std::string> qualifier, const PackageTree& tree, const semantic::ModuleSummary& module,
             std::span<const std::string> path, std::string_view package, std::span<const std::string> target) {
  if (qualifier.empty()) return false;
  if (qualifier.front() == package) return std::ranges::equal(qualifier.subspan(1), target);
  if (tree.name != package || !semantic::find_module_summary(module, qualifier)) return false;
  return path.size() + qualifier.size() == target.size() && std::ranges::equal(path, target.first(path.size())) &&
         std::ranges::equal(qualifier, target.subspan(path.size()));
}

// Appends what the records of `module` and of its sub-modules add to `name`
// of that module; each module's own records before its sub-modules'.
void append_extending(FunctionMethods& out, const PackageTree& tree, const semantic::ModuleSummary& module,
                      std::vector<std::string>& path, std::string_view package,
                      std::span<const std::string> target, std::string_view name) {
  for (const semantic::FunctionSummary& function : module.functions) {
    if (function.name != name || !function.qualifier) continue;
    if (adds_to(*function.qualifier, tree, module, path, package, target)) append_methods(out, tree.name, function);
  }
  for (const semantic::ModuleSummary& submodule : module.submodules) {
    path.push_back(submodule.name);
    append_extending(out, tree, submodule, path, package, target, name);
    path.pop_back();
  }
}

}  // namespace

std::vector<PackageTree> workspace_package_trees(const semantic::LibraryLookup& library,
                                                 const std::optional<db::FileModuleContext>& context) {
  std::vector<PackageTree> trees;
  if (!context) return trees;
  if (context->package) trees.push_back({context->package->package, &context->package->root});
  for (const std::string& name : context->workspaces) {
    if (package_root(trees, name)) continue;
    if (const semantic::ModuleSummary* root = library.find_package(name)) trees.push_back({name, root});
  }
  return trees;
}

const semantic::ModuleSummary* workspace_module(std::span<const PackageTree> packages, std::string_view package,
                                                std::span<const std::string> module_path) {
  const semantic::ModuleSummary* root = package_root(packages, package);
  return root ? semantic::find_module_summary(*root, module_path) : nullptr;
}

std::optional<FunctionMethods> workspace_function_methods(std::span<const PackageTree> packages,
                                                          std::string_view package,
                                                          std::span<const std::string> module_path,
                                                          std::string_view name) {
  const semantic::ModuleSummary* module = workspace_module(packages, package, module_path);
  if (!module) return std::nullopt;
  FunctionMethods out{std::string(name), {}, nullptr};
  if (name.starts_with('@')) return out;
  if (const semantic::FunctionSummary* own = own_function(*module, name)) append_methods(out, package, *own);
  std::vector<std::string> path;
  for (const PackageTree& tree : packages) append_extending(out, tree, *tree.root, path, package, module_path, name);
  return out;
}

semantic::FunctionSummary merged_function(const FunctionMethods& methods) {
  semantic::FunctionSummary function;
  function.name = methods.name;
  function.signatures.reserve(methods.methods.size());
  for (const FoundMethod& found : methods.methods) function.signatures.push_back(*found.method);
  if (methods.doc) function.doc = *methods.doc;
  return function;
}

std::optional<std::string> workspace_declaration_markdown(std::span<const PackageTree> packages,
                                                          std::string_view package,
                                                          std::span<const std::string> module_path,
                                                          std::string_view name) {
  const semantic::ModuleSummary* module = workspace_module(packages, package, module_path);
  if (!module) return std::nullopt;
  std::optional<FunctionMethods> methods = workspace_function_methods(packages, package, module_path, name);
  if (name.starts_with('@') || !methods || methods->methods.empty()) return render_declaration(*module, name);
  if (const semantic::TypeSummary* type = declared_type(*module, name)) {
    semantic::FunctionSummary constructors = merged_function(*methods);
    return render_type_declaration(*type, &constructors);
  }
  // A constant of that name is what the name is; methods added under it
  // would be a mistake the linter reports.
  if (!declared_function(*module, name) && semantic::module_declares(*module, name, false))
    return render_declaration(*module, name);
  std::optional<std::string_view> docstring;
  if (methods->doc) docstring = methods->doc->text;
  // Only the shown methods are rendered, however many the workspace has.
  std::string lines = render_method_lines(name, methods->methods.size(), [&](size_t i) -> const auto& {
    return *methods->methods[i].method;
  });
  return julia_code_block(lines, docstring);
}

}  // namespace quelm::ide
