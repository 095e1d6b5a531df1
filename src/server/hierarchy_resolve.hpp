#pragma once
// Names of one workspace file resolved as the hierarchies need them: in the
// file's module context (its package and module path) with the snapshot's
// library, through the file's stored model.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "db/workspace_references.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "server/library_lookup.hpp"

namespace quelm::server {

class HierarchyResolver {
 public:
  HierarchyResolver(const db::DbSnapshot& snapshot, db::SourceFile file, const std::filesystem::path& path);

  const semantic::SemanticModel& model() const { return *model_; }
  const std::optional<db::FileModuleContext>& module() const { return module_; }
  const semantic::LibraryLookup& library() const { return library_; }

  semantic::Resolution resolve(std::string_view name, uint32_t offset) const;
  // The workspace symbol of a module-level name of the file's own package
  // (a ModuleGlobal resolution); none without a module context.
  std::optional<db::WorkspaceSymbolKey> own_package_symbol(const semantic::Resolution& resolution) const;

 private:
  std::shared_ptr<const semantic::SemanticModel> model_;
  DatabaseLibraryLookup library_;
  std::optional<db::FileModuleContext> module_;
  semantic::ResolveContext context_;
};

}  // namespace quelm::server
