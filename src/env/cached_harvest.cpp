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

namespace {

// Decoding more than this on the calling thread would cost more than
// starting threads to share it.
constexpr size_t INLINE_DECODE_BYTES = size_t{4} << 20;

PackageJobResult job_result(const SummaryJob& job, PackageSummary summary) {
  return {job.name, std::make_shared<const PackageSummary>(std::move(summary)), job.dir};
}

void store_if_cacheable(const std::optional<fs::path>& cache_dir, std::string_view name,
                        const std::optional<std::string>& key, const PackageSummary& summary) {
  if (cache_dir && key && is_cacheable(summary)) write_cache_file(*cache_dir, name, *key, summary);
}

}  // namespace

SummaryJob package_summary_job(const PackageJob& job) {
  std::optional<std::string> key;
  if (job.source == PackageSource::TreeHash && job.git_tree_sha1) key = std::string(*job.git_tree_sha1);
  return {std::string(job.name), job.dir, std::move(key),
          [name = std::string(job.name), dir = job.dir] { return harvest_package(dir, name); }};
}

namespace {

// What the calling thread learnt of a job's cache file.
struct CacheLook {
  bool looked = false;               // read (or found missing) already
  std::optional<std::string> bytes;  // read, and left to a worker to decode
};

// The calling thread's part: cache files read in job order, and decoded
// while no more than INLINE_DECODE_BYTES were read. The indices of the jobs
// left for the pool.
std::vector<size_t> take_first_hits(std::span<const SummaryJob> jobs, const std::optional<fs::path>& cache_dir,
                                    std::vector<CacheLook>& looks, std::vector<PackageJobResult>& results) {
  std::vector<size_t> left;
  size_t read_bytes = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::optional<PackageSummary> hit;
    if (cache_dir && jobs[i].key && read_bytes <= INLINE_DECODE_BYTES) {
      looks[i].looked = true;
      looks[i].bytes = read_cache_bytes(*cache_dir, jobs[i].name, *jobs[i].key);
      read_bytes += looks[i].bytes ? looks[i].bytes->size() : 0;
      if (looks[i].bytes && read_bytes <= INLINE_DECODE_BYTES)
        hit = summary_from_cache_bytes(*std::exchange(looks[i].bytes, std::nullopt));
    }
    if (hit)
      results[i] = job_result(jobs[i], std::move(*hit));
    else
      left.push_back(i);
  }
  return left;
}

// A worker's part: the bytes left to it decoded, or the cache file read
// when the calling thread did not look, else the harvest, stored.
PackageSummary finish_job(const SummaryJob& job, const CacheLook& look, const std::optional<fs::path>& cache_dir) {
  std::optional<PackageSummary> hit;
  if (look.bytes)
    hit = summary_from_cache_bytes(*look.bytes);
  else if (!look.looked && cache_dir && job.key)
    hit = read_cache_file(*cache_dir, job.name, *job.key);
  if (hit) return std::move(*hit);
  PackageSummary summary = job.harvest();
  store_if_cacheable(cache_dir, job.name, job.key, summary);
  return summary;
}

}  // namespace

std::vector<PackageJobResult> run_summary_jobs(std::span<const SummaryJob> jobs,
                                               const std::optional<fs::path>& cache_dir, const WorkerPool* pool) {
  std::vector<PackageJobResult> results(jobs.size());
  std::vector<CacheLook> looks(jobs.size());
  std::vector<size_t> left = take_first_hits(jobs, cache_dir, looks, results);
  parallel_for(pool, left.size(), [&](size_t index) {
    size_t job = left[index];
    results[job] = job_result(jobs[job], finish_job(jobs[job], looks[job], cache_dir));
  });
  return results;
}

PackageSummary summary_through_cache(const std::optional<fs::path>& cache_dir, std::string_view name,
                                     const std::optional<std::string>& key,
                                     const std::function<PackageSummary()>& harvest) {
  if (cache_dir && key) {
    if (std::optional<PackageSummary> hit = read_cache_file(*cache_dir, name, *key)) return std::move(*hit);
  }
  PackageSummary summary = harvest();
  store_if_cacheable(cache_dir, name, key, summary);
  return summary;
}

PackageJobResult harvest_package_job(const PackageJob& job, const std::optional<fs::path>& cache_dir) {
  SummaryJob summary_job = package_summary_job(job);
  return job_result(summary_job,
                    summary_through_cache(cache_dir, summary_job.name, summary_job.key, summary_job.harvest));
}

std::vector<PackageJobResult> harvest_packages(std::span<const PackageJob> jobs,
                                               const std::optional<fs::path>& cache_dir) {
  std::vector<SummaryJob> summary_jobs;
  summary_jobs.reserve(jobs.size());
  for (const PackageJob& job : jobs) summary_jobs.push_back(package_summary_job(job));
  return run_summary_jobs(summary_jobs, cache_dir);
}

}  // namespace quelm::env
