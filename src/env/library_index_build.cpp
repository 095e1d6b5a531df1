// Building the library index: Base and the standard libraries first, then
// the manifest packages, then the workspace packages, each layer replacing
// the one before where names meet.

#include <algorithm>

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

std::vector<SummaryJob> base_jobs(const std::optional<JuliaInstallation>& installation, bool keyed) {
  std::vector<SummaryJob> jobs;
  if (!installation) return jobs;
  for (const BaseHarvestJob& job : base_harvest_jobs(*installation))
    jobs.push_back(base_summary_job(job, *installation, keyed));
  return jobs;
}

// Whether a base job harvests `name` in `dir`: a standard library the
// manifest lists is the base job's summary, not harvested again.
bool is_base_job(std::span<const SummaryJob> jobs, std::string_view name, const fs::path& dir) {
  return std::ranges::any_of(jobs, [&](const SummaryJob& job) { return job.name == name && job.dir == dir; });
}

// One job per manifest package with a folder, the first environment
// listing a name winning.
void add_package_jobs(std::span<const Environment> environments, std::vector<SummaryJob>& jobs) {
  size_t base_count = jobs.size();
  NameSet taken;
  for (const Environment& environment : environments) {
    for (const ManifestPackage& package : environment.packages) {
      if (!package.dir || !taken.insert(package.name).second) continue;
      if (is_base_job(std::span(jobs).first(base_count), package.name, *package.dir)) continue;
      std::optional<std::string_view> hash;
      if (package.git_tree_sha1) hash = *package.git_tree_sha1;
      jobs.push_back(package_summary_job({package.name, *package.dir, package.source, hash}));
    }
  }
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
  return index_from_base_summaries(run_summary_jobs(base_jobs(installation, cache_dir.has_value()), cache_dir));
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

// Base, the manifest packages and the workspace packages share one run of
// the pool; the workspace packages, last, are never keyed, so always
// harvested afresh.
LibraryIndex build_library_index(std::span<const Environment> environments, const std::optional<fs::path>& cache_dir,
                                 const WorkerPool* pool) {
  auto with_installation = std::ranges::find_if(
      environments, [](const Environment& environment) { return environment.installation.has_value(); });
  std::optional<JuliaInstallation> installation;
  if (with_installation != environments.end()) installation = with_installation->installation;
  std::vector<SummaryJob> jobs = base_jobs(installation, cache_dir.has_value());
  add_package_jobs(environments, jobs);
  size_t workspace_start = jobs.size();
  for (const WorkspacePackage& package : collect_package_entries(environments))
    jobs.push_back({package.name, package.dir, std::nullopt,
                    [name = package.name, dir = package.dir] { return harvest_package(dir, name); }});
  LibraryIndex index = installation ? LibraryIndex() : build_base_index();
  std::vector<PackageJobResult> results = run_summary_jobs(jobs, cache_dir, pool);
  for (size_t i = workspace_start; i < jobs.size(); ++i) index.workspaces.push_back(jobs[i].name);
  insert_results(index, std::move(results));
  std::ranges::sort(index.workspaces);
  add_workspace_facts(index, environments);
  return index;
}

}  // namespace quelm::env
