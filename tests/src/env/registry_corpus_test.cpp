// The corpus's test registry, unpacked in one depot and packed in another,
// and a new user's depot found from HOME alone.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/julia_env.hpp"
#include "env/registry_loader.hpp"
#include "registry_depot.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveMember;
using testing::TempTree;
using namespace registry_testing;

const fs::path CORPUS_REGISTRY =
    fs::path(QUELM_SHARED_DIR) / "corpus/Pkg.jl/test/test_packages/ExtensionExamples/ExtensionRegistry";
constexpr const char* HAS_EXTENSIONS = "4d3288b3-3afc-4bb6-85f3-489fffe514c8";
constexpr const char* HAS_DEP = "d4ef3d4a-8e22-4710-85d8-c6cf2eb9efca";

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The registry's files as archive members, "./" in front as tar writes them.
std::vector<ArchiveMember> corpus_members() {
  std::vector<ArchiveMember> members;
  for (const auto& entry : fs::recursive_directory_iterator(CORPUS_REGISTRY)) {
    // Folders get no member of their own; they appear only as parts of the file paths.
    if (entry.is_regular_file())
      members.push_back({"./" + fs::relative(entry.path(), CORPUS_REGISTRY).string(), read_bytes(entry.path())});
  }
  std::ranges::sort(members, {}, &ArchiveMember::path);
  return members;
}

// Each call starts with a new cache, so nothing carries over from an earlier load in the same
// test. The loader is handed a lock already held on the cache's mutex. The cache is declared first
// so that the lock is released before the mutex is destroyed.
Registry load(const std::vector<fs::path>& depots, const WantedPackages& wanted) {
  RegistryCache cache;
  std::unique_lock lock(cache.mutex);
  return load_registries(cache, lock, depots, wanted);
}

TEST(RegistryCorpus, UnpackedAndPackedTestRegistry) {
  if (!fs::is_directory(CORPUS_REGISTRY)) GTEST_SKIP() << "no corpus registry at " << CORPUS_REGISTRY;
  TempTree tree;
  fs::create_directories(tree / "d1/registries");
  fs::copy(CORPUS_REGISTRY, tree / "d1/registries/ExtensionRegistry", fs::copy_options::recursive);

  std::vector<ArchiveMember> members = corpus_members();
  auto versions = std::ranges::find(members, "./H/HasExtensions/Versions.toml", &ArchiveMember::path);
  // The iterator is dereferenced next, so a registry without this file must end the test here.
  ASSERT_NE(versions, members.end());
  // Only the packed copy gains 0.3.0 and a yanked 0.1.0, which makes the two depots differ: 0.3.0
  // in a result proves the archive was read, and 0.1.0 must not appear.
  versions->data += versions_toml({"0.3.0", "0.1.0!"});
  write_packed(tree, "d2", "ExtensionRegistry", members);
  // Shadowed by the descriptor of its name.
  fs::copy(CORPUS_REGISTRY, tree / "d2/registries/ExtensionRegistry", fs::copy_options::recursive);
  // If the folder beside the descriptor were read, 9.9.9 would show up in the results. The
  // temporary stream closes at the end of the statement, so the text is on disk before loading.
  std::ofstream(tree / "d2/registries/ExtensionRegistry/H/HasExtensions/Versions.toml", std::ios::app)
      << versions_toml({"9.9.9"});
  // Opening a FIFO for reading waits for a writer, so a loader that took this for a descriptor
  // would hang.
  ASSERT_EQ(::mkfifo((tree / "d2/registries/Fifo.toml").c_str(), 0644), 0);

  // A package must match by UUID and by name. With the name `Renamed` the second one is left out,
  // and after the correction below it is found.
  WantedPackages wanted{{*parse_uuid(HAS_EXTENSIONS), "HasExtensions"}, {*parse_uuid(HAS_DEP), "Renamed"}};
  // The versions of both depots are merged without duplicates: 0.2.0 from the corpus and 0.3.0
  // from the archive.
  EXPECT_EQ(describe_registry(load({tree / "d1", tree / "d2"}, wanted)), "HasExtensions 0.2.0 0.3.0;");
  wanted[*parse_uuid(HAS_DEP)] = "HasDepWithExtensions";
  EXPECT_EQ(describe_registry(load({tree / "d2"}, wanted)), "HasExtensions 0.2.0 0.3.0;HasDepWithExtensions 0.2.0;");
}

TEST(RegistryCorpus, NewUsersDepotFromHome) {
  if (!fs::is_directory(CORPUS_REGISTRY)) GTEST_SKIP() << "no corpus registry at " << CORPUS_REGISTRY;
  TempTree tree;
  write_packed(tree, "home/.julia", "General", corpus_members());
  // Both variables have to be set up before `read_julia_env` runs. With `JULIA_DEPOT_PATH` unset,
  // the depot can only come from `HOME`, as its `.julia` folder.
  testing::ScopedEnvironment home("HOME", (tree / "home").string());
  testing::ScopedEnvironment depot_path("JULIA_DEPOT_PATH", std::nullopt);
  std::vector<fs::path> depots = depot_paths(read_julia_env(tree.root()));
  EXPECT_EQ(describe_registry(load(depots, {{*parse_uuid(HAS_DEP), "HasDepWithExtensions"}})),
            "HasDepWithExtensions 0.2.0;");
}

}  // namespace
}  // namespace quelm::env
