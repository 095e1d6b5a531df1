#pragma once
// Package harvests run as independent jobs on the data-parallel pool, each
// behind the on-disk cache: a package installed by tree hash is decoded from
// its cache file when there is one, and harvested and stored when not.
// Packages found by a local path, and standard libraries, change or are
// keyed elsewhere, so they are always harvested here.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/parallel.hpp"
#include "env/package_source.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::env {

// One package to harvest; the texts are borrowed from the caller's manifest.
struct PackageJob {
  std::string_view name;
  std::filesystem::path dir;
  PackageSource source = PackageSource::TreeHash;
  std::optional<std::string_view> git_tree_sha1;
};

// One harvested package: its name, its summary and the directory its
// harvest ran in.
struct PackageJobResult {
  std::string name;
  std::shared_ptr<const semantic::PackageSummary> summary;
  std::filesystem::path dir;
};

// Whether the harvest may be stored: not after a read that failed for a
// reason that may pass (an operating-system error), which would be served
// for good. Text that is not UTF-8 and files that are not regular stay so.
bool is_cacheable(const semantic::PackageSummary& summary);

// The job's summary: from the cache (the versioned folder) when the job has
// a tree hash and its file is there, else harvested and, with a tree hash,
// stored.
PackageJobResult harvest_package_job(const PackageJob& job, const std::optional<std::filesystem::path>& cache_dir);

// harvest_package_job of every job on the pool, in job order.
std::vector<PackageJobResult> harvest_packages(std::span<const PackageJob> jobs,
                                               const std::optional<std::filesystem::path>& cache_dir);

// One summary of the index's pass: stored under (name, key) in the cache
// when it has a key, harvested by `harvest` when not found there.
struct SummaryJob {
  std::string name;
  std::filesystem::path dir;
  std::optional<std::string> key;
  std::function<semantic::PackageSummary()> harvest;
};

// The job of a package: keyed by its tree hash when it was found by one.
SummaryJob package_summary_job(const PackageJob& job);

// Every job's result, in job order. The cache files are read and decoded
// first, on this thread, until a few MiB were read: starting the pool's
// threads costs more than decoding that much, so an index that comes whole
// from a small cache starts none. What is left runs on `pool` when given,
// else on threads of the run's own.
std::vector<PackageJobResult> run_summary_jobs(std::span<const SummaryJob> jobs,
                                               const std::optional<std::filesystem::path>& cache_dir,
                                               const WorkerPool* pool = nullptr);

// The summary of (name, key) from the cache when there is a folder, a key
// and a valid file; else `harvest`'s, stored under the key when cacheable.
semantic::PackageSummary summary_through_cache(const std::optional<std::filesystem::path>& cache_dir,
                                               std::string_view name, const std::optional<std::string>& key,
                                               const std::function<semantic::PackageSummary()>& harvest);

}  // namespace quelm::env
