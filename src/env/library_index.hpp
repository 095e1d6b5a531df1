#pragma once
// The library index: what Base, Core and the packages around the analysed
// code define and export, as harvested package summaries by name. It is
// built whole, never changed afterwards, and read by any number of threads
// without locks; summaries are shared, never copied.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "env/base_exports.hpp"
#include "env/cached_harvest.hpp"
#include "env/environment.hpp"
#include "env/package_entry.hpp"
#include "env/package_source.hpp"
#include "env/workspace_scripts.hpp"
#include "julia_version/julia_version.hpp"
#include "semantic/library_lookup.hpp"
#include "semantic/module_name_facts.hpp"
#include "semantic/origin_memo.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::env {

// A manifest dependency as the index lists it, with or without a directory.
struct LibraryDep {
  std::optional<std::string> version;
  PackageSource source = PackageSource::TreeHash;
  friend bool operator==(const LibraryDep&, const LibraryDep&) = default;
};

using NameSet = std::set<std::string, std::less<>>;

struct LibraryIndex {
  PackageMap packages;
  // The directory each package was harvested in; none for the built-in
  // Base and Core.
  std::map<std::string, std::filesystem::path, std::less<>> roots;
  std::vector<std::string> workspaces;  // in byte order
  std::map<std::string, LibraryDep, std::less<>> deps;
  std::map<std::string, std::shared_ptr<const NameSet>, std::less<>> declared_deps;
  std::map<std::string, std::filesystem::path, std::less<>> project_files;
  // The workspace's test and documentation scripts; the language server's
  // index loader finds them, `build_library_index` leaves them empty.
  WorkspaceScripts scripts;
};

// The package of exactly that name (byte for byte), or null.
const semantic::PackageSummary* library_package(const PackageMap& packages, std::string_view name);

// Name resolution's view of a package map; the map must outlive it.
class PackageMapLookup final : public semantic::LibraryLookup {
 public:
  // The map must not change while the lookup lives: Base's and Core's
  // exports are indexed here once.
  explicit PackageMapLookup(const PackageMap& packages);
  const semantic::ModuleSummary* find_package(std::string_view name) const override;
  bool package_exports(std::string_view package, std::string_view key) const override;
  std::span<const semantic::ModuleSummary> package_extensions(std::string_view name) const override;
  const semantic::ModuleNameFacts* module_facts(const semantic::ModuleSummary& module) const override;
  semantic::OriginMemo* origin_memo() const override { return &origins_; }

 private:
  const PackageMap& packages_;
  // Packages by name in one hash: name resolution asks for a package at
  // nearly every name that crosses a module boundary.
  std::unordered_map<std::string_view, const semantic::PackageSummary*> by_name_;
  semantic::ModuleFactsTable facts_;
  mutable semantic::OriginMemo origins_;
  // The exported names of Base and Core: rules ask about nearly every call,
  // so a look-up is one hash, not a search through some thousand names.
  std::unordered_set<std::string_view> base_exports_;
  std::unordered_set<std::string_view> core_exports_;
};

// Each result into `packages` and `roots` in list order, a later one
// replacing an earlier one of the same name; every other field empty.
LibraryIndex index_from_base_summaries(std::vector<PackageJobResult> results);

// The index of Base and Core when no Julia installation is known: the
// built-in summaries of `init_base_exports` (shared, not copied), no roots,
// nothing else.
LibraryIndex build_base_index();

// With an installation, Base, Core and its standard libraries harvested on
// the pool through the cache (the versioned folder, when given), each with
// its job's folder as root; without one, the built-in Base and Core.
LibraryIndex build_base_index(const std::optional<JuliaInstallation>& installation,
                              const std::optional<std::filesystem::path>& cache_dir);

// The workspace package of every environment in order, a name already
// collected dropped.
std::vector<WorkspacePackage> collect_package_entries(std::span<const Environment> environments);

// The index of the environments, in one pass: Base, Core and the standard
// libraries of the first environment with an installation; every manifest
// package with a folder, the first environment listing a name winning,
// through the cache (the versioned folder); then the workspace packages,
// harvested afresh. All of them are harvested on `pool` when given, else on
// threads of the run's own. Workspace packages replace manifest packages,
// which replace Base, Core and the standard libraries. Never fails:
// problems become issues of the summaries or cache misses.
LibraryIndex build_library_index(std::span<const Environment> environments,
                                 const std::optional<std::filesystem::path>& cache_dir,
                                 const WorkerPool* pool = nullptr);

// Major, minor and patch joined by ".": 1.10.0.
std::string format_julia_version(const julia_version::JuliaVersion& version);

}  // namespace quelm::env
