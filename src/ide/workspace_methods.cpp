// The methods of one function gathered from the workspace packages'
// summaries.

#include "ide/workspace_methods.hpp"

#include <algorithm>

#include "ide/declaration/declaration.hpp"
#include "semantic/import_origin.hpp"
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

// Each record once, however many ways it is found.
struct MethodsBuilder {
  FunctionMethods out;
  std::vector<const semantic::FunctionSummary*> taken;

  void append(const PackageTree& tree, const semantic::FunctionSummary& function) {
    if (std::ranges::find(taken, &function) != taken.end()) return;
    taken.push_back(&function);
    for (const semantic::MethodSignature& method : function.signatures) out.methods.push_back({tree.home, &method});
    if (!out.doc && function.doc) out.doc = &*function.doc;
  }
};

// The workspace packages as the library the origin lookup reads.
class TreesLibrary final : public semantic::LibraryLookup {
 public:
  explicit TreesLibrary(std::span<const PackageTree> packages) : packages_(packages) {}
  const semantic::ModuleSummary* find_package(std::string_view name) const override {
    return package_root(packages_, name);
  }

 private:
  std::span<const PackageTree> packages_;
};

// Origins between summaries need no file's model.
const semantic::SemanticModel& no_model() {
  static const semantic::SemanticModel model;
  return model;
}

// Origin lookups over the workspace packages' summaries.
struct TreesContext {
  explicit TreesContext(std::span<const PackageTree> packages) : library(packages) {}
  TreesLibrary library;
  semantic::ResolveContext context{no_model(), library, std::nullopt, nullptr, {}, std::nullopt};
};

// An import trail longer than this is a cycle.
constexpr int MAX_OWNER_STEPS = 16;

// The function that `owner.name` of the module at `owner` extends when that
// module takes the name in with `import` (`import ..Dist: logcdf`, `import
// Dist.logcdf`): the origin of the import, itself followed. A `using` binds
// a name that the module cannot add methods to unqualified.
MethodOwner follow_imports(const semantic::ResolveContext& context, std::span<const PackageTree> packages,
                           MethodOwner owner) {
  for (int step = 0; step < MAX_OWNER_STEPS; ++step) {
    const semantic::ModuleSummary* module = workspace_module(packages, owner.package, owner.module_path);
    if (!module) return owner;
    auto entry = std::ranges::find_if(module->imports, [&](const semantic::ImportSummary& import) {
      return import.is_import && import.name == owner.name;
    });
    if (entry == module->imports.end()) return owner;
    semantic::PackageModuleRef here{owner.package, {}, module};
    for (const std::string& segment : owner.module_path) here.path.emplace_back(segment);
    std::vector<std::string_view> segments(entry->path.begin(), entry->path.end());
    std::optional<semantic::PackageModuleRef> source =
        semantic::module_at_path(context, here, entry->relative_level, segments);
    if (!source) return owner;
    std::optional<semantic::PackageSymbol> origin = semantic::origin_in_module(context, *source, entry->source_name);
    if (!origin || origin->is_macro) return owner;
    MethodOwner next{origin->package, {}, origin->name};
    for (const semantic::Name& segment : origin->module_path) next.module_path.emplace_back(segment.view());
    if (next == owner) return owner;
    owner = std::move(next);
  }
  return owner;
}

bool is_target(const MethodOwner& owner, std::string_view package, std::span<const std::string> module_path,
               std::string_view name) {
  return owner.package == package && owner.name == name && std::ranges::equal(owner.module_path, module_path);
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

// What a module that imports `name`'s function (under that name or another:
// `import ..Dist: logcdf as lc`) writes unqualified under the bound name.
void append_imported_extensions(MethodsBuilder& out, const semantic::ResolveContext& context,
                                std::span<const PackageTree> packages, const PackageTree& tree,
                                const semantic::ModuleSummary& module, std::span<const std::string> path,
                                std::string_view package, std::span<const std::string> target, std::string_view name) {
  for (const semantic::ImportSummary& entry : module.imports) {
    // A re-export keeps the source name; only such a trail is followed.
    if (!entry.is_import || entry.source_name != name) continue;
    const semantic::FunctionSummary* own = own_function(module, entry.name);
    if (!own) continue;
    MethodOwner start{std::string(tree.name), {path.begin(), path.end()}, entry.name};
    if (is_target(follow_imports(context, packages, std::move(start)), package, target, name)) out.append(tree, *own);
  }
}

struct ExtendingWalk {
  const semantic::ResolveContext& context;
  std::span<const PackageTree> packages;
  std::string_view package;
  std::span<const std::string> target;
  std::string_view name;
};

// Appends what the records of `module` and of its sub-modules add to `name`
// of that module; each module's own records before its sub-modules'.
void append_extending(MethodsBuilder& out, const ExtendingWalk& walk, const PackageTree& tree,
                      const semantic::ModuleSummary& module, std::vector<std::string>& path) {
  for (const semantic::FunctionSummary& function : module.functions) {
    if (function.name != walk.name || !function.qualifier) continue;
    if (adds_to(*function.qualifier, tree, module, path, walk.package, walk.target)) out.append(tree, function);
  }
  append_imported_extensions(out, walk.context, walk.packages, tree, module, path, walk.package, walk.target,
                             walk.name);
  for (const semantic::ModuleSummary& submodule : module.submodules) {
    path.push_back(submodule.name);
    append_extending(out, walk, tree, submodule, path);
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
  size_t packages = trees.size();
  for (size_t i = 0; i < packages; ++i) {
    std::string_view home = trees[i].name;
    std::span<const semantic::ModuleSummary> extensions =
        i == 0 && context->package ? std::span(context->package->extensions) : library.package_extensions(home);
    for (const semantic::ModuleSummary& extension : extensions)
      if (!package_root(trees, extension.name)) trees.push_back({extension.name, &extension, home});
  }
  return trees;
}

const semantic::ModuleSummary* workspace_module(std::span<const PackageTree> packages, std::string_view package,
                                                std::span<const std::string> module_path) {
  const semantic::ModuleSummary* root = package_root(packages, package);
  return root ? semantic::find_module_summary(*root, module_path) : nullptr;
}

MethodOwner method_owner(std::span<const PackageTree> packages, std::string_view package,
                         std::span<const std::string> module_path, std::string_view name) {
  MethodOwner owner{std::string(package), {module_path.begin(), module_path.end()}, std::string(name)};
  if (name.starts_with('@')) return owner;
  TreesContext trees(packages);
  const semantic::ResolveContext& context = trees.context;
  return follow_imports(context, packages, std::move(owner));
}

std::optional<FunctionMethods> workspace_function_methods(std::span<const PackageTree> packages,
                                                          std::string_view package,
                                                          std::span<const std::string> module_path,
                                                          std::string_view name) {
  if (!workspace_module(packages, package, module_path)) return std::nullopt;
  MethodsBuilder out{{std::string(name), {}, nullptr}, {}};
  if (name.starts_with('@')) return std::move(out.out);
  TreesContext trees(packages);
  const semantic::ResolveContext& context = trees.context;
  MethodOwner owner = follow_imports(
      context, packages, {std::string(package), {module_path.begin(), module_path.end()}, std::string(name)});
  const semantic::ModuleSummary* module = workspace_module(packages, owner.package, owner.module_path);
  if (!module) return std::nullopt;
  out.out.name = owner.name;
  // The owner's package first, as a tree of the list.
  auto own_tree = std::ranges::find_if(packages, [&](const PackageTree& tree) { return tree.name == owner.package; });
  if (const semantic::FunctionSummary* own = own_function(*module, owner.name)) out.append(*own_tree, *own);
  ExtendingWalk walk{context, packages, owner.package, owner.module_path, owner.name};
  std::vector<std::string> path;
  for (const PackageTree& tree : packages) append_extending(out, walk, tree, *tree.root, path);
  return std::move(out.out);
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
  if (!workspace_module(packages, package, module_path)) return std::nullopt;
  MethodOwner owner = method_owner(packages, package, module_path, name);
  const semantic::ModuleSummary* module = workspace_module(packages, owner.package, owner.module_path);
  if (!module) return std::nullopt;
  std::optional<FunctionMethods> methods =
      workspace_function_methods(packages, owner.package, owner.module_path, owner.name);
  if (owner.name.starts_with('@') || !methods || methods->methods.empty())
    return render_declaration(*module, owner.name);
  if (const semantic::TypeSummary* type = declared_type(*module, owner.name)) {
    semantic::FunctionSummary constructors = merged_function(*methods);
    return render_type_declaration(*type, &constructors);
  }
  // A constant of that name is what the name is; methods added under it
  // would be a mistake the linter reports.
  if (!declared_function(*module, owner.name) && semantic::module_declares(*module, owner.name, false))
    return render_declaration(*module, owner.name);
  std::optional<std::string_view> docstring;
  if (methods->doc) docstring = methods->doc->text;
  // Only the shown methods are rendered, however many the workspace has.
  std::string lines = render_method_lines(
      owner.name, methods->methods.size(), [&](size_t i) -> const auto& { return *methods->methods[i].method; });
  return julia_code_block(lines, docstring);
}

}  // namespace quelm::ide
