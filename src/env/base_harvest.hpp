#pragma once
// Base, Core and the standard libraries harvested from a Julia installation's
// own sources, each job behind the library cache:
//
//   SHARE/base/Base_compiler.jl, Base.jl    Base (both harvests merged)
//   SHARE/base/boot.jl                      Core
//   SHARE/stdlib/vX.Y/NAME/src/NAME.jl      the standard library NAME
//
// The cache key names the version and hashes the installation's folder and
// the size and modification time of the job's entry files, so an upgrade in
// place, or a second installation of the same version, never reads another's
// summaries.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "env/cached_harvest.hpp"
#include "env/julia_installation.hpp"
#include "semantic/summary_includes.hpp"

namespace quelm::env {

enum class BaseJobKind : uint8_t { Base, Core, Stdlib };

struct BaseHarvestJob {
  std::string name;
  std::filesystem::path dir;
  BaseJobKind kind = BaseJobKind::Stdlib;
};

// Base and Core (both in `base_dir`), then every entry of `stdlib_dir`, in
// listing order, whose name is UTF-8 and that holds src/NAME.jl as a regular
// file. A folder that cannot be listed gives Base and Core alone.
std::vector<BaseHarvestJob> base_harvest_jobs(const JuliaInstallation& installation);

// "stdlib-VERSION-" and 16 hexadecimal digits of a hash of the canonical
// share folder and the size and modification time of the job's entry files.
std::string base_cache_key(const BaseHarvestJob& job, const JuliaInstallation& installation);

// The job as one of the index's pass, keyed when `keyed` (there is a cache).
SummaryJob base_summary_job(const BaseHarvestJob& job, const JuliaInstallation& installation, bool keyed);

// The job's summary, through the cache when there is a folder. Never fails:
// missing sources give an empty summary with their issue.
PackageJobResult harvest_base(const BaseHarvestJob& job, const JuliaInstallation& installation,
                              const std::optional<std::filesystem::path>& cache_dir);

// Adds a second harvest of Base to the first: its names, types, constants,
// macros and sub-modules after the first's, its methods joined to the first's
// functions of the same name and qualifier, its issues after the first's.
// The first keeps its names, location, files, includes, usings and
// docstring (which the second's fills when absent).
void merge_base_harvest(semantic::PackageSummary& first, semantic::PackageSummary second);

}  // namespace quelm::env
