/*
 * Turns names in one workspace file into workspace symbol keys. The constructor loads the stored
 * model and combines it with the library lookup and the file's module context, and the lookups
 * then work through that combined context. A name is either resolved by its text and offset and
 * the resolution converted to a key, or found by its start among the package's name occurrences.
 */
#include "ide/hierarchy/hierarchy_resolve.hpp"

#include <algorithm>

#include "db/semantic_queries.hpp"

namespace quelm::ide {

// The context is built from the model and the library, so both must stay declared before it in the
// class.
HierarchyResolver::HierarchyResolver(const db::DbSnapshot& snapshot, db::SourceFile file,
                                     const std::filesystem::path& path)
    : model_(db::semantic_model(snapshot, file)),
      library_(snapshot),
      context_(*model_, library_, db::file_module_context(snapshot, path)) {}

semantic::Resolution HierarchyResolver::resolve(std::string_view name, uint32_t offset) const {
  return semantic::resolve_in_package(context_.get(), name, offset, false);
}

std::optional<db::WorkspaceSymbolKey> HierarchyResolver::key_of(const semantic::PackageSymbol& symbol) const {
  if (!context_.module() || !context_.module()->package) return std::nullopt;
  return db::WorkspaceSymbolKey{semantic::Name(symbol.name), symbol.module_path, uint8_t(symbol.is_macro ? 1 : 0),
                                symbol.package};
}

std::optional<db::WorkspaceSymbolKey> HierarchyResolver::own_package_symbol(
    const semantic::Resolution& resolution) const {
  if (resolution.kind != semantic::ResolutionKind::ModuleGlobal || !context_.module() || !context_.module()->package)
    return std::nullopt;
  return key_of(
      semantic::PackageSymbol{resolution.module_path, resolution.name, false, context_.module()->package->package});
}

std::optional<db::WorkspaceSymbolKey> HierarchyResolver::package_name_at(uint32_t start) {
  if (!context_.module() || !context_.module()->package) return std::nullopt;
  if (!names_) names_ = semantic::package_name_occurrences(context_.get());
  // The binary search needs the occurrences ascending by start. With starts 4, 9 and 15, asking
  // for 9 matches, while 10 lands on 15 and gives none.
  auto at = std::lower_bound(names_->begin(), names_->end(), start,
                             [](const semantic::PackageOccurrence& o, uint32_t s) { return o.start < s; });
  if (at == names_->end() || at->start != start) return std::nullopt;
  return key_of(at->symbol);
}

}  // namespace quelm::ide
