/*
 * Both benchmarks build a small Julia registry in memory as archive members, pack it into a fresh
 * temporary depot and time the code that reads it back. The shared helpers turn version lists into
 * `Versions.toml` text and write the archive with the TOML file that points to it. One path
 * derives its packages from a real project file and repeats a hint request against a single shared
 * cache; the other invents thousands of packages and starts each load with a new cache. A time of
 * -1 marks a figure that could not be measured. The printing function runs both and sets each
 * beside its yardstick.
 */
#pragma once
// bench_lsp's figures of the `Project.toml` features, run in process:
//
//   compat-hints-p95 X ms   one inlay-hint request over the whole of Flux's
//                           Project.toml (the read job's installed-version
//                           hints, then the registry task run on this thread)
//                           with the registry cache warm; the registry is
//                           packed, generated from Flux's [compat]; with its
//                           ratio to the parse p50 of Operations.jl
//                           (aim: at most 0.2x); the p50 beside it
//   registry-cold X ms      load_registries with an empty cache over a
//                           packed registry of 5,000 packages, best of 5, with
//                           its ratio to `tar -xzf` unpacking the same archive
//                           (aim: at most 3x)

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_inputs.hpp"
#include "db/database.hpp"
#include "env/project_toml.hpp"
#include "env/registry_loader.hpp"
#include "julia_version/compat.hpp"
#include "registry_archive.hpp"
#include "server/jobs/project_compat_jobs.hpp"
#include "server/jobs/read_jobs.hpp"
#include "syntax/parse.hpp"

namespace quelm::bench {

namespace project_figures {

namespace fs = std::filesystem;

inline double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double quantile_of(std::vector<double> ms, double q) {
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
}

inline fs::path temp_folder(const char* prefix) {
  // `mkdtemp` overwrites the six X's in place, so the pattern has to be a writable string that
  // outlives the call.
  std::string pattern = (fs::temp_directory_path() / fmt::format("{}XXXXXX", prefix)).string();
  return ::mkdtemp(pattern.data());
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The registry is two files side by side: the compressed archive, and a small TOML file whose
// `path` names that archive relative to itself. Renaming one means changing the other.
inline void write_packed_registry(const fs::path& depot, const std::vector<testing::ArchiveMember>& members) {
  write_bytes(depot / "registries/Bench.tar.gz", testing::gzip_compress(testing::ustar_archive(members), 6));
  write_bytes(depot / "registries/Bench.toml", "git-tree-sha1 = \"0123\"\npath = \"Bench.tar.gz\"\n");
}

// One table per version, in the order given. The tree hash is just the position counted from 1,
// padded to 40 hex digits, so the hashes within a file differ.
inline std::string versions_text(const std::vector<julia_version::JuliaVersion>& versions) {
  std::string text;
  for (size_t i = 0; i < versions.size(); ++i)
    text += fmt::format("[\"{}\"]\ngit-tree-sha1 = \"{:040x}\"\n\n", ide::release_text(versions[i]), i + 1);
  return text;
}

// Releases around each clause of the bound and one major version above it.
inline std::vector<julia_version::JuliaVersion> releases_for(const julia_version::CompatSpec& spec) {
  // For a single clause from 0.14.2 with an upper bound in major 0, this gives 0.14.2 to 0.14.5
  // and then 1.0.0. A spec without clauses still gives 1.0.0, so the list is never empty.
  std::vector<julia_version::JuliaVersion> out;
  uint32_t top = 0;
  for (const auto& clause : spec.clauses) {
    for (uint32_t patch = 0; patch < 4; ++patch)
      out.push_back({clause.lower.major, clause.lower.minor, clause.lower.patch + patch});
    top = std::max({top, clause.lower.major, clause.upper ? clause.upper->major : 0u});
  }
  out.push_back({top + 1, 0, 0});
  std::sort(out.begin(), out.end());
  // `unique` drops only neighbouring duplicates, which clauses with overlapping patches can
  // produce, so the sort has to come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// A packed registry of Flux's [compat] packages; false when the project
// does not read.
inline bool write_flux_registry(const std::string& project_text, const fs::path& depot) {
  auto project = env::deserialize_project_toml(project_text);
  if (!project) return false;
  std::string root = "name = \"Bench\"\n[packages]\n";
  std::vector<testing::ArchiveMember> members;
  for (const env::ProjectEntry& entry : project->compat) {
    // [compat] has names but no UUIDs, and the registry's package table is keyed by UUID, so the
    // UUID is looked up in [deps] and then [weakdeps]. An entry found in neither, as is usual for
    // `julia` itself, is left out, and so is one whose bound does not parse.
    const env::ProjectEntry* dep = env::find_project_entry(project->deps, entry.key.text);
    if (!dep) dep = env::find_project_entry(project->weakdeps, entry.key.text);
    auto spec = julia_version::parse_compat_spec(entry.value.text);
    if (!dep || !spec) continue;
    std::string folder = fmt::format("{}/{}", entry.key.text.substr(0, 1), entry.key.text);
    root += fmt::format("{} = {{ name = \"{}\", path = \"{}\" }}\n", dep->value.text, entry.key.text, folder);
    members.push_back({folder + "/Versions.toml", versions_text(releases_for(*spec))});
  }
  // `root` is complete only after the loop, so the index is put in front of the package files at
  // the end.
  members.insert(members.begin(), {"Registry.toml", root});
  write_packed_registry(depot, members);
  return true;
}

}  // namespace project_figures

struct CompatHintTimes {
  double p50 = -1;
  double p95 = -1;
};

// A warm inlay-hint request over Flux's Project.toml; -1 without it.
inline CompatHintTimes compat_hint_times(const std::filesystem::path& flux_project) {
  using namespace project_figures;
  std::string text;
  if (!read_file(flux_project, text)) return {};
  fs::path depot = temp_folder("quelm-bench-compat-");
  if (!write_flux_registry(text, depot)) return {};
  // Each round's job gets a copy of these inputs, but the copies share one cache through the
  // pointer. That is what keeps the later rounds warm.
  server::RegistryInputs registry{std::make_shared<server::RegistryCache>(),
                                  std::make_shared<const std::vector<fs::path>>(std::vector<fs::path>{depot})};
  auto channel = make_channel<server::OutboundMessage>();
  auto document = std::make_shared<const server::OpenDocument>(text);
  // Lines count from 0, so the line numbered `line_count()` lies just past the last one and the
  // range covers the whole document.
  protocol::LspRange whole{{0, 0}, {static_cast<uint32_t>(document->index().line_count()), 0}};
  db::AnalysisDatabase database;
  // The read worker's part and the registry worker's, one after the other
  // on this thread: the figure leaves out only the hand-over between them.
  std::vector<double> ms;
  size_t hints = 0;
  for (int round = 0; round < 41; ++round) {
    auto start = std::chrono::steady_clock::now();
    std::vector<env::DependencyEntry> entries = env::collect_project_dependency_entries(text);
    auto snapshot = database.clone("bench");
    std::vector<ide::ProjectInlayHint> installed =
        ide::project_inlay_hints(entries, 0, text.size(), snapshot, document->index(), text::PositionEncoding::Utf16);
    auto job = std::make_shared<server::CompatHintsJob>(
        server::CompatHintsJob{server::Responder(protocol::RequestId{int64_t{1}}, channel.sender), std::move(installed),
                               document, whole, text::PositionEncoding::Utf16, registry});
    server::project_compat_inlay_hints_task(std::move(job))();
    // The task has already run on this thread, so its answer is waiting and no blocking receive is
    // needed. Taking it each round also keeps answers from piling up in the channel.
    TryRecv<server::OutboundMessage> got = channel.receiver.try_recv();
    if (got.value) hints = std::get<protocol::Response>(got.value->value).result.size();
    if (round > 0) ms.push_back(ms_since(start));  // the first fills the cache
  }
  fs::remove_all(depot);
  std::printf("(compat hints: %zu)\n", hints);
  return {quantile_of(ms, 0.5), quantile_of(ms, 0.95)};
}

inline double parse_p50(const std::string& text) {
  using namespace project_figures;
  std::vector<double> ms;
  size_t sink = 0;
  for (int round = 0; round < 11; ++round) {
    auto start = std::chrono::steady_clock::now();
    sink += syntax::parse_source(text).errors.size();
    ms.push_back(ms_since(start));
  }
  // Reading `sink` gives the parse results a use, so the compiler cannot drop the timed work.
  if (sink == 1u << 31) std::printf("\n");
  return quantile_of(ms, 0.5);
}

struct RegistryCold {
  double load_ms = -1;
  double tar_ms = -1;
};

inline RegistryCold registry_cold() {
  using namespace project_figures;
  constexpr int PACKAGES = 5000;
  std::string root = "name = \"Bench\"\n[packages]\n";
  std::vector<testing::ArchiveMember> members;
  env::WantedPackages wanted;
  for (int i = 0; i < PACKAGES; ++i) {
    std::string name = fmt::format("Package{}", i);
    // `i + 1` alone makes each UUID distinct: package 1 gets 00000002-0000-4000-8000-000000001ef0,
    // as 7919 + 1 is 1ef0 in hex.
    std::string uuid = fmt::format("{:08x}-0000-4000-8000-{:012x}", i + 1, i * 7919 + 1);
    // "Package" has seven letters, so character 7 is the first digit: Package123 goes to
    // `1/Package123`.
    std::string folder = fmt::format("{}/{}", name.substr(7, 1), name);
    root += fmt::format("{} = {{ name = \"{}\", path = \"{}\" }}\n", uuid, name, folder);
    std::vector<julia_version::JuliaVersion> versions;
    for (uint32_t v = 0; v < 12; ++v) versions.push_back({1, v, static_cast<uint32_t>(i % 5)});
    members.push_back({folder + "/Package.toml", fmt::format("name = \"{}\"\nuuid = \"{}\"\n", name, uuid)});
    members.push_back({folder + "/Versions.toml", versions_text(versions)});
    members.push_back({folder + "/Compat.toml", "[\"1\"]\njulia = \"1.6.0-1\"\n"});
    // Every hundredth package is wanted, 50 of the 5,000, so the load has to find a few packages
    // in a large archive.
    if (i % 100 == 0) wanted.emplace(*env::parse_uuid(uuid), name);
  }
  members.insert(members.begin(), {"Registry.toml", root});
  fs::path depot = temp_folder("quelm-bench-cold-");
  write_packed_registry(depot, members);
  std::vector<fs::path> depots{depot};
  RegistryCold out{1e300, 1e300};
  for (int round = 0; round < 5; ++round) {
    // A new cache per round keeps each load cold; declared outside the loop, it would let later
    // rounds reuse the first one's work.
    env::RegistryCache cache;
    auto start = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(cache.mutex);
    env::Registry found = env::load_registries(cache, lock, depots, wanted);
    out.load_ms = std::min(out.load_ms, ms_since(start));
    // A load that finds the wrong number of packages voids the figure for good: -1 is below any
    // real time, so `std::min` keeps it through the remaining rounds.
    if (found.packages.size() != wanted.size()) out.load_ms = -1;
  }
  fs::path archive = depot / "registries/Bench.tar.gz";
  for (int round = 0; round < 5; ++round) {
    // Each round unpacks into its own empty folder, so `tar` never overwrites files from an
    // earlier round. The folders lie inside the depot and go away with it.
    fs::path into = depot / fmt::format("unpacked{}", round);
    fs::create_directories(into);
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    // The child becomes `tar`, looked up on PATH. If that fails, `_exit` ends it without flushing
    // the output buffers inherited from the parent, which would otherwise print twice.
    if (child == 0) {
      ::execlp("tar", "tar", "-xzf", archive.c_str(), "-C", into.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a run that exits with 0 counts, and its time includes starting the process. If none
    // does, `tar_ms` keeps its huge starting value and is turned into -1 below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) out.tar_ms = std::min(out.tar_ms, ms_since(start));
  }
  if (out.tar_ms > 1e299) out.tar_ms = -1;
  fs::remove_all(depot);
  return out;
}

inline void print_project_figures(const std::filesystem::path& flux_project, const std::string& largest_text) {
  CompatHintTimes hints = compat_hint_times(flux_project);
  double parse = parse_p50(largest_text);
  std::printf("compat-hints-p95 %.2f ms (%.2fx the parse of Operations.jl, %.1f ms; p50 %.2f ms)\n", hints.p95,
              hints.p95 / parse, parse, hints.p50);
  RegistryCold cold = registry_cold();
  std::printf("registry-cold %.1f ms (%.2fx tar -xzf, %.1f ms)\n", cold.load_ms, cold.load_ms / cold.tar_ms,
              cold.tar_ms);
  std::fflush(stdout);
}

}  // namespace quelm::bench
