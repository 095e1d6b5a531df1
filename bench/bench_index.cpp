// Speed of the library index and its cache, over a new user's machine made in
// a temporary folder (HOME with the corpus's Flux installed by tree hash, a
// juliaup installation with a small Base and Pkg as a standard library, and
// a workspace project using them):
//
//   harvest X MB/s        the installation's and the depot's packages harvested
//                         from disk, one thread, per source byte (best round)
//   index-cold X ms       the whole index with an empty cache, all cores
//   index-warm X ms       the same with every cache file in place (aim: at most
//                         0.1 of index-cold)
//   cache-encode X MB/s   those summaries to cache bytes, per encoded byte
//   cache-decode X MB/s   and back (aim: at least 200)
//
//   build/bench_index

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_inputs.hpp"
#include "common/thread.hpp"
#include "env/cache_encoding.hpp"
#include "env/environment.hpp"
#include "env/julia_env.hpp"
#include "env/library_cache.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "index_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace env = quelm::env;
using quelm::bench::best_round;

volatile size_t sink;  // keeps the measured work from being optimised away

const fs::path CORPUS = QUELM_SHARED_DIR "/corpus";

// A temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quelm-bench-index-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

size_t source_bytes(const quelm::semantic::PackageSummary& summary, const fs::path& dir) {
  size_t bytes = 0;
  for (const fs::path& file : summary.files) bytes += fs::file_size(dir / file);
  return bytes;
}

void measure(const env::Environment& environment, const fs::path& cache_root) {
  env::LibraryIndex cold_index = env::build_library_index(std::span(&environment, 1), std::nullopt);
  size_t bytes = 0;
  for (const auto& [name, summary] : cold_index.packages) {
    auto root = cold_index.roots.find(name);
    if (root != cold_index.roots.end()) bytes += source_bytes(*summary, root->second);
  }
  double harvest = best_round([&] {
    for (const auto& [name, dir] : cold_index.roots) sink = sink + env::harvest_package(dir, name).files.size();
  });
  std::printf("harvest %.1f MB/s (%zu packages, %zu bytes)\n", bytes / harvest / 1e6, cold_index.roots.size(), bytes);

  fs::path cache = env::versioned_cache_dir(cache_root);
  double cold = best_round([&] {
    fs::remove_all(cache_root);
    sink = sink + env::build_library_index(std::span(&environment, 1), cache).packages.size();
  });
  double warm =
      best_round([&] { sink = sink + env::build_library_index(std::span(&environment, 1), cache).packages.size(); });
  std::printf("index-cold %.1f ms\nindex-warm %.1f ms (ratio %.3f)\n", cold * 1e3, warm * 1e3, warm / cold);

  std::vector<std::string> encoded;
  for (const auto& [name, summary] : cold_index.packages) encoded.push_back(*env::encode_cache_file(*summary));
  size_t encoded_bytes = quelm::bench::total_bytes(encoded);
  double encode = best_round([&] {
    for (const auto& [name, summary] : cold_index.packages) sink = sink + env::encode_cache_file(*summary)->size();
  });
  double decode = best_round([&] {
    for (const std::string& bytes : encoded) sink = sink + env::decode_cache_file(bytes)->summary.files.size();
  });
  std::printf("cache-encode %.1f MB/s (%zu bytes)\ncache-decode %.1f MB/s\n", encoded_bytes / encode / 1e6,
              encoded_bytes, encoded_bytes / decode / 1e6);
}

}  // namespace

int main() {
  if (!fs::is_directory(CORPUS)) {
    std::fprintf(stderr, "bench_index: no corpus folder at %s\n", CORPUS.c_str());
    return 1;
  }
  TempFolder folder;
  quelm::fixture::IndexFixture fixture = quelm::fixture::make_index_fixture(folder.path(), CORPUS);
  ::setenv("HOME", fixture.home.c_str(), 1);
  for (const char* name : {"JULIA_PROJECT", "JULIA_DEPOT_PATH", "JULIA_BINDIR"}) ::unsetenv(name);
  auto resolved = env::resolve_environment(env::read_julia_env(fixture.workspace));
  if (!resolved || !*resolved || !(*resolved)->installation) {
    std::fprintf(stderr, "bench_index: the fixture's environment did not resolve with its installation\n");
    return 1;
  }
  quelm::run_with_large_stack([&] { measure(**resolved, folder.path() / "cache"); });
  return 0;
}
