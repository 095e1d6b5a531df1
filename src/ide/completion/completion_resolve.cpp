/*
 * Walks from a package's root module down the recorded module path, picks the declaration of the
 * name there and turns it into text; a failed step returns empty fields.
 */
#include "ide/completion/completion_resolve.hpp"

#include "ide/declaration/declaration.hpp"
#include "ide/library_lookup.hpp"

namespace quelm::ide {
namespace {

const semantic::ModuleSummary* submodule_named(const semantic::ModuleSummary& module, std::string_view name) {
  for (const semantic::ModuleSummary& sub : module.submodules) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

}  // namespace

ResolvedFields resolve_completion_fields(const db::DbSnapshot& snapshot, const ResolveData& data) {
  if (data.module_path.empty()) return {};
  // Keep this pointer until the return: the module and declaration below point into the package's
  // summary.
  std::shared_ptr<const semantic::PackageSummary> package = lookup_library_package(snapshot, data.module_path.front());
  if (!package) return {};
  const semantic::ModuleSummary* module = &package->root;
  // Starts at 1 because element 0 named the package.
  for (size_t i = 1; module && i < data.module_path.size(); ++i) module = submodule_named(*module, data.module_path[i]);
  if (!module) return {};
  std::optional<Declaration> declaration = pick_declaration(*module, data.name);
  if (!declaration) return {};
  return {declaration_line(*declaration), declaration_docstring(*declaration)};
}

}  // namespace quelm::ide
