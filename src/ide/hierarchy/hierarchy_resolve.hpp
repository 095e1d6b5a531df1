#pragma once
// Names of one workspace file resolved as the hierarchies need them: in the
// file's module context (its package and module path) with the snapshot's
// library, through the file's stored model, the package's sibling modules
// included (a name a relative `using` brings in, the last name of
// `Types.f`), as references and definitions see them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db/workspace_references.hpp"
#include "ide/file_resolve_context.hpp"
#include "ide/library_lookup.hpp"
#include "semantic/model.hpp"
#include "semantic/package_occurrences.hpp"
#include "semantic/resolution.hpp"

namespace quelm::ide {

class HierarchyResolver {
 public:
  HierarchyResolver(const db::DbSnapshot& snapshot, db::SourceFile file, const std::filesystem::path& path);
  HierarchyResolver(const HierarchyResolver&) = delete;
  HierarchyResolver& operator=(const HierarchyResolver&) = delete;

  const semantic::SemanticModel& model() const { return *model_; }
  // The workspace package that owns the file; null for none.
  const semantic::PackageSummary* package() const {
    return context_.module() ? context_.module()->package.get() : nullptr;
  }

  semantic::Resolution resolve(std::string_view name, uint32_t offset) const;
  // The workspace symbol of a module-level name of the file's own package
  // (a ModuleGlobal resolution); none without a module context.
  std::optional<db::WorkspaceSymbolKey> own_package_symbol(const semantic::Resolution& resolution) const;
  // The workspace symbol whose occurrence starts at `start` among the names
  // the model holds no reference for: the last name of `Types.f` when
  // `Types` leads to a module of the own package.
  std::optional<db::WorkspaceSymbolKey> package_name_at(uint32_t start);

 private:
  std::optional<db::WorkspaceSymbolKey> key_of(const semantic::PackageSymbol& symbol) const;

  std::shared_ptr<const semantic::SemanticModel> model_;
  DatabaseLibraryLookup library_;
  FileResolveContext context_;
  // Computed on first use.
  std::optional<std::vector<semantic::PackageOccurrence>> names_;
};

}  // namespace quelm::ide
