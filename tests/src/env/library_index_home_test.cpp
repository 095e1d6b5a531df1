// The library index of a new user's machine, from HOME alone: the corpus's
// Flux installed by tree hash, a juliaup installation with its own Base and
// Pkg as a standard library, a workspace project using them.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "env/julia_env.hpp"
#include "env/library_cache.hpp"
#include "env/library_index.hpp"
#include "index_fixture.hpp"
#include "support/corpus_files.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TempTree;

// The path is fixed at compile time by a macro; the folder may still be absent at run time, which
// SetUp checks.
const fs::path CORPUS = fs::path(QUELM_SHARED_DIR) / "corpus";

// Gives each test a fresh home folder with its own cache, so the first build in a test is a cold
// one. Tests change the home through the fixture and call build again to see the effect.
class NewUser : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, so no fixture is made, and the test body does not run.
    if (!fs::exists(CORPUS)) GTEST_SKIP() << corpus_location();
    fixture = fixture::make_index_fixture(tree.root(), CORPUS);
    home.emplace("HOME", fixture.home.string());
  }

  // Goes the whole way from reading the environment variables to the finished index, and repeats
  // all of it on each call. A later build therefore sees installations and cache files added
  // since.
  LibraryIndex build() const {
    auto resolved = resolve_environment(read_julia_env(fixture.workspace));
    EXPECT_TRUE(resolved && *resolved);
    // The result has two layers, a failure outside and an absent environment inside, and both must
    // be ruled out before the double dereference. The expectation above does not leave the
    // function, so an empty index is returned here.
    if (!resolved || !*resolved) return {};
    std::optional<fs::path> root = library_cache_dir();
    EXPECT_TRUE(root);
    // Views the single environment as a span of one without copying it. The span points into the
    // local result, which outlives the call.
    return build_library_index(std::span(&**resolved, 1), versioned_cache_dir(*root));
  }

  // Spelled out from the home folder instead of asking library_cache_dir, so finding files here
  // also confirms where the default cache lies.
  fs::path cache() const { return versioned_cache_dir(fixture.home / ".cache/quelm/index"); }

  std::vector<fs::path> cache_files() const {
    std::vector<fs::path> files;
    // Iterating a folder that does not exist would throw; before the first build there may be
    // none.
    if (!fs::exists(cache())) return files;
    for (const auto& entry : fs::recursive_directory_iterator(cache()))
      if (!entry.is_directory()) files.push_back(entry.path());
    // Directory iteration has no fixed order, so sorting is what makes the lists comparable.
    std::ranges::sort(files);
    return files;
  }

  // Members are destroyed in reverse order, so the environment overrides end before the temporary
  // folder goes.
  TempTree tree;
  fixture::IndexFixture fixture;
  // Optional because the value, the fixture's home path, is known only once SetUp has made the
  // fixture.
  std::optional<ScopedEnvironment> home;
  // Given no value so that settings of the machine running the tests cannot steer the lookup. They
  // are constructed before SetUp runs.
  ScopedEnvironment variables[6] = {{"JULIA_PROJECT", std::nullopt},    {"JULIA_DEPOT_PATH", std::nullopt},
                                    {"JULIA_BINDIR", std::nullopt},     {"PATH", std::nullopt},
                                    {"QUELM_CACHE_HOME", std::nullopt}, {"XDG_CACHE_HOME", std::nullopt}};
};

// Works on the text of the path alone: "a/./b" becomes "a/b" without touching the disk.
fs::path normal(const fs::path& path) { return path.lexically_normal(); }

// Looks at the root module only; functions of submodules are not found.
bool defines_function(const semantic::PackageSummary& summary, std::string_view name) {
  return std::ranges::any_of(summary.root.functions, [&](const auto& function) { return function.name == name; });
}

void expect_same(const LibraryIndex& a, const LibraryIndex& b) {
  EXPECT_EQ(a.roots, b.roots);
  EXPECT_EQ(a.workspaces, b.workspaces);
  EXPECT_EQ(a.deps, b.deps);
  // Equal sizes plus a lookup of each name give equal key sets. Stopping here on a mismatch also
  // keeps the lookups below from throwing on a shorter map; it leaves this helper, not the calling
  // test.
  ASSERT_EQ(a.packages.size(), b.packages.size());
  for (const auto& [name, summary] : a.packages) EXPECT_TRUE(*b.packages.at(name) == *summary) << name;
}

TEST_F(NewUser, IndexFromHomeAlone) {
  LibraryIndex index = build();
  std::vector<std::string> names;
  for (const auto& [name, summary] : index.packages) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Base", "Core", "Flux", "MyApp", "Pkg"}));
  // The juliaup record's "./julia-..." is joined as written.
  EXPECT_EQ(normal(index.roots.at("Base")), fixture.share_dir / "base");
  EXPECT_EQ(normal(index.roots.at("Core")), fixture.share_dir / "base");
  EXPECT_EQ(normal(index.roots.at("Pkg")), fixture.share_dir / "stdlib/v1.13/Pkg");
  // Compares the parent only, because the last folder is a slug derived from the package's
  // identifier and tree hash.
  EXPECT_EQ(index.roots.at("Flux").parent_path(), fixture.home / ".julia/packages/Flux");
  EXPECT_EQ(index.roots.at("MyApp"), fixture.workspace);
  EXPECT_EQ(index.workspaces, (std::vector<std::string>{"MyApp"}));
  EXPECT_EQ(index.deps.at("Flux"), (LibraryDep{"0.16.11", PackageSource::TreeHash}));
  EXPECT_EQ(index.deps.at("Pkg"), (LibraryDep{"1.13.0", PackageSource::StandardLibrary}));

  const semantic::PackageSummary& base = *index.packages.at("Base");
  EXPECT_EQ(base.files, (std::vector<fs::path>{"Base.jl", "exports.jl", "iterators.jl"}));
  EXPECT_TRUE(defines_function(base, "base_function"));
  ASSERT_EQ(base.root.submodules.size(), 1u);
  EXPECT_EQ(base.root.submodules[0].name, "Iterators");
  EXPECT_TRUE(index.packages.at("Core")->root.is_bare);
  EXPECT_GT(index.packages.at("Flux")->files.size(), 10u);
  EXPECT_GT(index.packages.at("Pkg")->files.size(), 10u);

  // Base, Core, Pkg and Flux are cached; the workspace never is.
  std::vector<std::string> cached;
  // The folder holding a cache file bears the package's name. A second file for one package would
  // show up as a repeated name.
  for (const fs::path& file : cache_files()) cached.push_back(file.parent_path().filename().string());
  EXPECT_EQ(cached, (std::vector<std::string>{"Base", "Core", "Flux", "Pkg"}));

  // Warm agrees with cold, and damaged cache files are misses.
  expect_same(index, build());
  // The list is taken before the first file is cut, so resizing does not disturb the iteration. Of
  // the two builds that follow, the first meets the halved files and the second whatever the first
  // left behind.
  for (const fs::path& file : cache_files()) fs::resize_file(file, fs::file_size(file) / 2);
  expect_same(index, build());
  expect_same(index, build());
}

// Both builds share one cache folder, and the first has filled it. Were Base cached by version
// alone, the second build would get the old summary with "base_function".
TEST_F(NewUser, SecondInstallationOfTheSameVersionGetsItsOwnBase) {
  LibraryIndex first = build();
  EXPECT_TRUE(defines_function(*first.packages.at("Base"), "base_function"));
  fs::path share = fixture::add_installation(fixture, "julia-1.13.1+0.x64.linux.gnu", "other_function");
  LibraryIndex second = build();
  EXPECT_EQ(normal(second.roots.at("Base")), share / "base");
  EXPECT_TRUE(defines_function(*second.packages.at("Base"), "other_function"));
  EXPECT_FALSE(defines_function(*second.packages.at("Base"), "base_function"));
  EXPECT_EQ(normal(second.roots.at("Pkg")), share / "stdlib/v1.13/Pkg");
}

TEST_F(NewUser, ConcurrentBuildsLeaveNoTemporaryFile) {
  // Sized before the threads start, so the elements stay in place and each thread writes to its
  // own.
  std::vector<LibraryIndex> built(3);
  std::vector<std::thread> threads;
  for (LibraryIndex& index : built) threads.emplace_back([&] { index = build(); });
  // All threads must be done before the cache folder is listed or the results are read.
  for (std::thread& thread : threads) thread.join();
  for (const fs::path& file : cache_files()) EXPECT_EQ(file.extension(), ".summary") << file;
  // One file each for Base, Core, Flux and Pkg: racing builds of the same package end in a single
  // file.
  EXPECT_EQ(cache_files().size(), 4u);
  expect_same(built[0], built[1]);
  expect_same(built[0], built[2]);
}

}  // namespace
}  // namespace quelm::env
