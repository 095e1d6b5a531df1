// Following whole-module usings and the Base and Core fallback.

#include "semantic/resolution.hpp"
#include "semantic/summary_lookups.hpp"

namespace quelm::semantic {
namespace {

// Finds the package first and then walks `sub_path` from its root summary; a miss at either step
// gives nullopt. The lookup reads `sub_path` before it is moved into the result, and the result
// points at the library's summary.
std::optional<UsingModule> using_module(const LibraryLookup& library, std::string_view package,
                                        std::vector<std::string> sub_path) {
  const ModuleSummary* root = library.find_package(package);
  if (!root) return std::nullopt;
  const ModuleSummary* module = find_module_summary(*root, sub_path);
  if (!module) return std::nullopt;
  return UsingModule{std::move(sub_path), module};
}

}  // namespace

// Accepts only a whole-module `using` without leading dots that is visible from `scope`. The first
// segment names the package and the rest the sub-path, so `using A.B.C` looks up package A with
// [B, C].
std::optional<UsingModule> resolve_import_path(const SemanticModel& model, const LibraryLookup& library,
                                               const ImportDecl& decl, ScopeId scope) {
  if (decl.is_import || decl.names || decl.relative_dots != 0 || decl.module_path.empty()) return std::nullopt;
  if (!import_visible_from(model, decl.scope, scope)) return std::nullopt;
  std::vector<std::string> sub_path;
  for (size_t i = 1; i < decl.module_path.size(); ++i) sub_path.emplace_back(decl.module_path[i].view());
  return using_module(library, decl.module_path.front().view(), std::move(sub_path));
}

std::optional<UsingModule> resolve_using_entry(const LibraryLookup& library, const UsingSummary& entry) {
  if (entry.relative_level != 0 || entry.path.empty()) return std::nullopt;
  // `begin() + 1` relies on the empty path having returned above; a path of one segment gives an
  // empty sub-path.
  return using_module(library, entry.path.front(), std::vector<std::string>(entry.path.begin() + 1, entry.path.end()));
}

// Base is asked first, so a key that both modules export is reported as Base's. The pair is the
// module name, then the key.
std::optional<std::pair<std::string, std::string>> resolve_in_base_or_core(const LibraryLookup& library,
                                                                           std::string_view key) {
  if (library.package_exports("Base", key)) return std::pair{std::string("Base"), std::string(key)};
  // Without Base, Core is not consulted either.
  if (!library.find_package("Base") || !library.package_exports("Core", key)) return std::nullopt;
  return std::pair{std::string("Core"), std::string(key)};
}

}  // namespace quelm::semantic
