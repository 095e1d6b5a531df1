/*
 * Lists the source places of a workspace function's methods. The name is first traced to the
 * module that owns it, then the methods found for that owner are turned into targets, each below
 * the root of the package that recorded it. A missing module, a declared type or a function
 * without methods gives an empty list.
 */
#include "ide/definition/workspace_method_targets.hpp"

#include <map>
#include <optional>

#include "db/library_lookups.hpp"
#include "ide/declaration/declaration.hpp"

namespace quelm::ide {

std::vector<DefinitionTarget> workspace_method_targets(const db::DbSnapshot& snapshot,
                                                       std::span<const PackageTree> packages, std::string_view package,
                                                       std::span<const std::string> module_path,
                                                       std::string_view name) {
  // An imported type that the module adds constructors to is still a type.
  MethodOwner owner = method_owner(packages, package, module_path, name);
  const semantic::ModuleSummary* module = workspace_module(packages, owner.package, owner.module_path);
  if (!module || declared_type(*module, owner.name)) return {};
  std::optional<FunctionMethods> methods =
      workspace_function_methods(packages, owner.package, owner.module_path, owner.name);
  if (!methods) return {};
  std::map<std::string_view, std::optional<std::filesystem::path>> roots;
  std::vector<DefinitionTarget> targets;
  targets.reserve(methods->methods.size());
  for (const FoundMethod& found : methods->methods) {
    // Each package's root is looked up once. A failed lookup is stored as an empty optional, so it
    // is not repeated, and that package's methods are skipped.
    auto [root, fresh] = roots.try_emplace(found.package);
    if (fresh) root->second = db::library_package_root(snapshot, found.package);
    if (!root->second) continue;
    const semantic::SourceLocation& location = found.method->location;
    targets.push_back({*root->second / location.path, location.start, location.end});
  }
  return targets;
}

}  // namespace quelm::ide
