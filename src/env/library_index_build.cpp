// Building the library index: Base and the standard libraries first, then
// the manifest packages, then the workspace packages, each layer replacing
// the one before where names meet.

#include <algorithm>

#include "common/parallel.hpp"
#include "env/base_harvest.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"

namespace quelm::env {
namespace fs = std::filesystem;

namespace {

void insert_results(LibraryIndex& index, std::vector<PackageJobResult> results) {
  for (PackageJobResult& result : results) {
    index.packages.insert_or_assign(result.name, std::move(result.summary));
    index.roots.insert_or_assign(std::move(result.name), std::move(result.dir));
  }
}

// Whether `index` holds a harvest of `name` made in `dir`: a standard
// library the manifest lists is the base job's summary, not harvested again.
bool harvested_in(const LibraryIndex& index, std::string_view name, const fs::path& dir) {
  auto root = index.roots.find(name);
  return root != index.roots.end() && root->second == dir;
}

// One job per manifest package with a folder, the first environment
// listing a name winning.
std::vector<PackageJob> package_jobs(std::span<const Environment> environments, const LibraryIndex& base) {
  std::vector<PackageJob> jobs;
  NameSet taken;
  for (const Environment& environment : environments) {
    for (const ManifestPackage& package : environment.packages) {
      if (!package.dir || !taken.insert(package.name).second) continue;
      if (harvested_in(base, package.name, *package.dir)) continue;
      std::optional<std::string_view> hash;
      if (package.git_tree_sha1) hash = *package.git_tree_sha1;
      jobs.push_back({package.name, *package.dir, package.source, hash});
    }
  }
  return jobs;
}

void add_workspace_facts(LibraryIndex& index, std::span<const Environment> environments) {
  for (const Environment& environment : environments) {
    std::optional<WorkspacePackage> package = existing_package_entry(environment);
    if (!package || index.declared_deps.contains(package->name)) continue;
    index.declared_deps.emplace(package->name, std::make_shared<const NameSet>(environment.declared_deps));
    index.project_files.emplace(std::move(package->name), environment.project_file);
  }
  for (const Environment& environment : environments) {
    for (const ManifestPackage& package : environment.packages)
      index.deps.try_emplace(package.name, LibraryDep{package.version, package.source});
  }
}

}  // namespace

LibraryIndex index_from_base_summaries(std::vector<PackageJobResult> results) {
  LibraryIndex index;
  insert_results(index, std::move(results));
  return index;
}

LibraryIndex build_base_index(const std::optional<JuliaInstallation>& installation,
                              const std::optional<fs::path>& cache_dir) {
  if (!installation) return build_base_index();
  std::vector<BaseHarvestJob> jobs = base_harvest_jobs(*installation);
  return index_from_base_summaries(parallel_map(
      jobs.size(), [&](size_t index) { return harvest_base(jobs[index], *installation, cache_dir); }));
}

std::vector<WorkspacePackage> collect_package_entries(std::span<const Environment> environments) {
  std::vector<WorkspacePackage> packages;
  NameSet collected;
  for (const Environment& environment : environments) {
    std::optional<WorkspacePackage> package = existing_package_entry(environment);
    if (package && collected.insert(package->name).second) packages.push_back(std::move(*package));
  }
  return packages;
}

LibraryIndex build_library_index(std::span<const Environment> environments, const std::optional<fs::path>& cache_dir) {
  auto with_installation = std::ranges::find_if(environments, [](const Environment& environment) {
    return environment.installation.has_value();
  });
  LibraryIndex index = build_base_index(
      with_installation == environments.end() ? std::nullopt : with_installation->installation, cache_dir);
  insert_results(index, harvest_packages(package_jobs(environments, index), cache_dir));
  for (WorkspacePackage& package : collect_package_entries(environments)) {
    auto summary = std::make_shared<const semantic::PackageSummary>(harvest_package(package.dir, package.name));
    index.packages.insert_or_assign(package.name, std::move(summary));
    index.roots.insert_or_assign(package.name, std::move(package.dir));
    index.workspaces.push_back(std::move(package.name));
  }
  std::ranges::sort(index.workspaces);
  add_workspace_facts(index, environments);
  return index;
}

}  // namespace quelm::env
