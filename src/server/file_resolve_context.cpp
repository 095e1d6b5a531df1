/*
 * Builds the context for resolving a file's names from its model, the library and, if known, its
 * module; without a package the package fields stay unset.
 */
#include "server/file_resolve_context.hpp"

#include "semantic/summary_includes.hpp"

namespace quelm::server {

FileResolveContext::FileResolveContext(const semantic::SemanticModel& model, const semantic::LibraryLookup& library,
                                       std::optional<db::FileModuleContext> module)
    : module_(std::move(module)), context_{model, library, std::nullopt, nullptr, {}, std::nullopt} {
  if (!module_ || !module_->package) return;
  context_.module_path.emplace();
  for (const std::string& name : module_->module_path) context_.module_path->emplace_back(name);
  // Points into what `module_` holds, so `module_` must outlast its use.
  context_.package_root = &module_->package->root;
  context_.package_name = module_->package->package;
}

}  // namespace quelm::server
