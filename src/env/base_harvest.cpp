/*
 * Turns a Julia installation into a list of harvest jobs and runs a job behind the summary cache.
 * base_harvest_jobs finds the jobs, base_summary_job pairs a job with an optional key and a
 * closure that harvests it, and harvest_base passes both to the cache and wraps the summary for
 * sharing. The job kind is switched on twice, in entry_files for the key and in harvest_job for
 * the harvest, and the two must agree on the entry files, or the key would follow the wrong
 * sources. Base alone may come from two source trees, which are harvested one after the other and
 * merged.
 */
#include "env/base_harvest.hpp"

#include <sys/stat.h>

#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "env/package_harvest.hpp"

namespace quelm::env {
namespace fs = std::filesystem;
using semantic::PackageSummary;

namespace {

// The order counts: the harvest of the first entry found is the one the later harvest is merged
// into, and the first name is also the one harvested when neither file is there.
constexpr const char* BASE_ENTRIES[] = {"Base_compiler.jl", "Base.jl"};

fs::path stdlib_entry(const fs::path& dir, std::string_view name) { return dir / "src" / fmt::format("{}.jl", name); }

// Base lists both of its entries whether or not they exist, because an absent file has a stamp of
// its own in the key.
std::vector<fs::path> entry_files(const BaseHarvestJob& job) {
  switch (job.kind) {
    case BaseJobKind::Base: return {job.dir / BASE_ENTRIES[0], job.dir / BASE_ENTRIES[1]};
    case BaseJobKind::Core: return {job.dir / "boot.jl"};
    case BaseJobKind::Stdlib: break;
  }
  return {stdlib_entry(job.dir, job.name)};
}

// FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
class Fnv64 {
 public:
  void add(std::string_view bytes) {
    // The bytes are taken as unsigned, so one of 0x80 or more is not sign-extended into the upper
    // bits of the hash.
    for (unsigned char byte : bytes) hash_ = (hash_ ^ byte) * 0x100000001B3ULL;
  }
  void add_number(uint64_t value) { add(std::string_view(reinterpret_cast<const char*>(&value), sizeof value)); }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// Resolves symbolic links, so that two routes to one installation give the same key. Where that
// fails, as for a path that does not exist, the absolute path (or the path as given) is tidied by
// its text alone.
fs::path canonical_or_normal(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  if (!error) return canonical;
  fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

// A file that is not there hashes as a marker, so that creating it changes
// the key.
void add_file_stamp(Fnv64& hash, const fs::path& file) {
  // stat follows symbolic links, so the stamp is that of the file a link points to.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    hash.add("-");
    return;
  }
  hash.add("+");
  hash.add_number(static_cast<uint64_t>(info.st_size));
  hash.add_number(static_cast<uint64_t>(info.st_mtim.tv_sec));
  hash.add_number(static_cast<uint64_t>(info.st_mtim.tv_nsec));
}

bool is_file_not_folder(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error) && !fs::is_directory(path, error);
}

PackageSummary harvest_base_sources(const fs::path& dir) {
  std::optional<PackageSummary> base;
  for (const char* entry : BASE_ENTRIES) {
    if (!is_file_not_folder(dir / entry)) continue;
    PackageSummary harvest = harvest_source_tree(dir, dir / entry, "Base");
    if (base)
      merge_base_harvest(*base, std::move(harvest));
    else
      base = std::move(harvest);
  }
  // With neither entry present the harvest still runs on the first name, so that the summary
  // carries an issue for the missing file.
  if (!base) base = harvest_source_tree(dir, dir / BASE_ENTRIES[0], "Base");
  return std::move(*base);
}

PackageSummary harvest_job(const BaseHarvestJob& job) {
  switch (job.kind) {
    case BaseJobKind::Base: return harvest_base_sources(job.dir);
    case BaseJobKind::Core: return harvest_source_tree(job.dir, job.dir / "boot.jl", "Core");
    case BaseJobKind::Stdlib: break;
  }
  return harvest_package(job.dir, job.name);
}

// Leaves `from` at its old length with moved-from elements, so it suits only a harvest that is
// being given up.
template <class T>
void append(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// A function's name and qualifier as one key; names hold no NUL.
std::string function_key(const semantic::FunctionSummary& function) {
  std::string key = function.name;
  if (function.qualifier) {
    // The qualifier adds one NUL of its own, then one before each segment, so an empty qualifier
    // still differs from none. The function f qualified by Base.Foo gives f, NUL, NUL, Base, NUL,
    // Foo.
    key += '\0';
    for (const std::string& segment : *function.qualifier) (key += '\0') += segment;
  }
  return key;
}

void merge_functions(std::vector<semantic::FunctionSummary>& to, std::vector<semantic::FunctionSummary>& from) {
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < to.size(); ++i) index.try_emplace(function_key(to[i]), i);
  for (semantic::FunctionSummary& function : from) {
    // The size is taken before the push, so it is the index the new function will have, and a
    // later function in `from` with the same key joins it too. Indices stay valid when the vector
    // grows, which references would not.
    auto [found, inserted] = index.try_emplace(function_key(function), to.size());
    if (inserted) {
      to.push_back(std::move(function));
      continue;
    }
    semantic::FunctionSummary& match = to[found->second];
    append(match.signatures, function.signatures);
    if (!match.doc) match.doc = std::move(function.doc);
  }
}

}  // namespace

std::vector<BaseHarvestJob> base_harvest_jobs(const JuliaInstallation& installation) {
  std::vector<BaseHarvestJob> jobs{{"Base", installation.base_dir, BaseJobKind::Base},
                                   {"Core", installation.base_dir, BaseJobKind::Core}};
  std::error_code error;
  fs::directory_iterator entries(installation.stdlib_dir, error);
  // A failed listing ends the loop, whether at the start or midway, and the jobs gathered so far
  // are kept.
  for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
    const fs::path& dir = entries->path();
    std::string name = dir.filename().string();
    // Kept apart from `error`, so that one entry that cannot be examined is skipped without ending
    // the listing.
    std::error_code kind_error;
    if (utf8::first_invalid(name) || !fs::is_regular_file(stdlib_entry(dir, name), kind_error)) continue;
    jobs.push_back({std::move(name), dir, BaseJobKind::Stdlib});
  }
  return jobs;
}

std::string base_cache_key(const BaseHarvestJob& job, const JuliaInstallation& installation) {
  Fnv64 hash;
  hash.add(canonical_or_normal(installation.share_dir).native());
  // A path holds no NUL, so this marks where the folder ends and the file stamps begin.
  hash.add(std::string_view("\0", 1));
  for (const fs::path& file : entry_files(job)) add_file_stamp(hash, file);
  return fmt::format("stdlib-{}-{:016x}", installation.version, hash.value());
}

SummaryJob base_summary_job(const BaseHarvestJob& job, const JuliaInstallation& installation, bool keyed) {
  std::optional<std::string> key;
  if (keyed) key = base_cache_key(job, installation);
  // The closure holds its own copy of the job, so it can run after the caller's job is gone.
  return {job.name, job.dir, std::move(key), [job] { return harvest_job(job); }};
}

PackageJobResult harvest_base(const BaseHarvestJob& job, const JuliaInstallation& installation,
                              const std::optional<fs::path>& cache_dir) {
  SummaryJob summary_job = base_summary_job(job, installation, cache_dir.has_value());
  PackageSummary summary = summary_through_cache(cache_dir, job.name, summary_job.key, summary_job.harvest);
  return {job.name, std::make_shared<const PackageSummary>(std::move(summary)), job.dir};
}

void merge_base_harvest(PackageSummary& first, PackageSummary second) {
  semantic::ModuleSummary& to = first.root;
  semantic::ModuleSummary& from = second.root;
  if (!to.doc) to.doc = std::move(from.doc);
  append(to.names, from.names);
  append(to.types, from.types);
  append(to.globals, from.globals);
  append(to.macros, from.macros);
  append(to.submodules, from.submodules);
  merge_functions(to.functions, from.functions);
  append(first.issues, second.issues);
}

}  // namespace quelm::env
