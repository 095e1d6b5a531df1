#include "env/cached_harvest.hpp"

#include "common/parallel.hpp"
#include "env/library_cache.hpp"
#include "env/package_harvest.hpp"

namespace quelm::env {
namespace fs = std::filesystem;
using semantic::PackageSummary;

namespace {

bool is_lasting_read_failure(std::string_view message) {
  return message.starts_with("invalid UTF-8") || message == "not a regular file";
}

}  // namespace

bool is_cacheable(const PackageSummary& summary) {
  for (const semantic::HarvestIssue& issue : summary.issues) {
    const auto* failed = std::get_if<semantic::ReadFailed>(&issue);
    if (failed && !is_lasting_read_failure(failed->message)) return false;
  }
  return true;
}

PackageSummary summary_through_cache(const std::optional<fs::path>& cache_dir, std::string_view name,
                                     const std::optional<std::string>& key,
                                     const std::function<PackageSummary()>& harvest) {
  bool cached = cache_dir && key;
  if (cached) {
    if (std::optional<PackageSummary> hit = read_cache_file(*cache_dir, name, *key)) return std::move(*hit);
  }
  PackageSummary summary = harvest();
  if (cached && is_cacheable(summary)) write_cache_file(*cache_dir, name, *key, summary);
  return summary;
}

PackageJobResult harvest_package_job(const PackageJob& job, const std::optional<fs::path>& cache_dir) {
  std::optional<std::string> key;
  if (job.source == PackageSource::TreeHash && job.git_tree_sha1) key = std::string(*job.git_tree_sha1);
  PackageSummary summary = summary_through_cache(cache_dir, job.name, key,
                                                 [&job] { return harvest_package(job.dir, job.name); });
  return {std::string(job.name), std::make_shared<const PackageSummary>(std::move(summary)), job.dir};
}

std::vector<PackageJobResult> harvest_packages(std::span<const PackageJob> jobs,
                                               const std::optional<fs::path>& cache_dir) {
  return parallel_map(jobs.size(), [&](size_t index) { return harvest_package_job(jobs[index], cache_dir); });
}

}  // namespace quelm::env
