// Times load_registries over a packed registry of 10,000 packages with 20
// versions each: the first call reads and parses the whole archive
// (`registry-cold`), the second filters the cached packages
// (`registry-warm`). Both ask for 50 packages; best of several rounds, each
// with a fresh cache.
//
//   build/bench_registry

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "env/registry_loader.hpp"
#include "registry_archive.hpp"

namespace {

namespace fs = std::filesystem;
namespace env = quelm::env;
using quelm::testing::ArchiveMember;

constexpr int PACKAGES = 10000;
constexpr int VERSIONS = 20;
constexpr int WANTED = 50;
constexpr int ROUNDS = 5;

env::Uuid package_uuid(int index) {
  env::Uuid uuid{};
  // The product wraps modulo 2^32 and its four bytes, lowest first, repeat across the sixteen
  // positions. The XOR with the position keeps the repeated groups from being identical.
  for (int i = 0; i < 16; ++i) uuid[i] = static_cast<uint8_t>((index * 2654435761u) >> (i % 4 * 8)) ^ uint8_t(i);
  // The first two bytes carry the index itself, so uuids stay distinct for any index below 65,536:
  // 9800 is 0x2648 and gives 0x26, 0x48.
  uuid[0] = static_cast<uint8_t>(index >> 8);
  uuid[1] = static_cast<uint8_t>(index);
  return uuid;
}

std::string package_name(int index) { return fmt::format("Package{}", index); }

std::string versions_toml(int index) {
  std::string text;
  // Package 8 at v = 3 gets version 1.3.1 and hash 8 * 20 + 3 = 163, written as a3 padded with
  // zeros to 40 digits. As v stays below VERSIONS, no two entries share a hash.
  for (int v = 0; v < VERSIONS; ++v)
    text += fmt::format("[\"1.{}.{}\"]\ngit-tree-sha1 = \"{:040x}\"\n\n", v, index % 7, index * VERSIONS + v);
  return text;
}

std::vector<ArchiveMember> registry_members() {
  std::vector<ArchiveMember> members;
  std::string root = "name = \"Bench\"\nuuid = \"23338594-aafe-5451-b93e-139f81909106\"\n\n[packages]\n";
  for (int i = 0; i < PACKAGES; ++i) {
    std::string name = package_name(i);
    // Skips the seven letters of "Package" and takes the first digit: Package123 goes to
    // 1/Package123.
    std::string folder = fmt::format("{}/{}", name.substr(7, 1), name);
    root += fmt::format("{} = {{ name = \"{}\", path = \"{}\" }}\n", env::format_uuid(package_uuid(i)), name, folder);
    members.push_back({folder + "/Package.toml", fmt::format("name = \"{}\"\nrepo = \"\"\n", name)});
    members.push_back({folder + "/Versions.toml", versions_toml(i)});
    members.push_back({folder + "/Compat.toml", "[\"1-1.19\"]\njulia = \"1.6.0-1\"\n"});
  }
  // Inserted after the loop because its text is complete only then, yet placed first in the
  // archive.
  members.insert(members.begin(), {"Registry.toml", std::move(root)});
  return members;
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// caller goes on.
void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "quelm-bench-registry-XXXXXX").string();
  fs::path depot = ::mkdtemp(pattern.data());
  fs::create_directories(depot / "registries");
  std::vector<ArchiveMember> members = registry_members();
  std::string archive = quelm::testing::gzip_compress(quelm::testing::ustar_archive(members), 1);
  write_file(depot / "registries" / "Bench.tar.gz", archive);
  write_file(depot / "registries" / "Bench.toml", "git-tree-sha1 = \"0123\"\npath = \"Bench.tar.gz\"\n");

  env::WantedPackages wanted;
  // The stride is 10000 / 50 = 200, so indexes 0, 200, ... 9800 are wanted, spread over the whole
  // registry. Uuid and name must come from the same index to match an entry.
  for (int i = 0; i < WANTED; ++i)
    wanted.emplace(package_uuid(i * (PACKAGES / WANTED)), package_name(i * (PACKAGES / WANTED)));
  std::vector<fs::path> depots{depot};
  double cold = 1e300, warm = 1e300;
  size_t found = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    // Declared inside the loop so that each round's first call finds nothing cached, and before
    // the lock so that the mutex outlives it.
    env::RegistryCache cache;
    std::unique_lock lock(cache.mutex);
    auto start = std::chrono::steady_clock::now();
    env::Registry first = env::load_registries(cache, lock, depots, wanted);
    cold = std::min(cold, milliseconds_since(start));
    start = std::chrono::steady_clock::now();
    env::Registry second = env::load_registries(cache, lock, depots, wanted);
    warm = std::min(warm, milliseconds_since(start));
    // The smaller count makes a miss in either call show in the exit status.
    found = std::min(first.packages.size(), second.packages.size());
  }
  fs::remove_all(depot);
  std::printf("archive %.1f MB compressed, %zu of %d wanted found\n", archive.size() / 1e6, found, WANTED);
  std::printf("registry-cold %.1f ms\n", cold);
  std::printf("registry-warm %.3f ms\n", warm);
  return found == WANTED ? 0 : 1;
}
