/*
 * Builds package trees in a temporary folder, runs build_library_index over hand-made environments
 * and checks which package, root and dependency ends up under a name. Workspace writes entry files
 * and makes Environment and ManifestPackage values; InstalledJulia adds a small Julia installation
 * on top. The tests pass these to the build and then call expect_invariants for the relations
 * between the index's maps, before checking the details of their own case. The last test also
 * builds repeatedly over one cache folder, so its steps depend on the cache files left by the
 * earlier ones.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/base_harvest.hpp"
#include "env/library_cache.hpp"
#include "env/library_index.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Forty hex digits, the form of a git tree hash. Entries here get their folder directly, so the
// value is not used to find a package on disk.
constexpr std::string_view HASH = "46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc";

// Checks what every built index promises.
void expect_invariants(const LibraryIndex& index) {
  // Comparing against the built-in map tells a package harvested from disk, which must have a
  // root, from a built-in summary, which has no folder to point to.
  const PackageMap& builtin = init_base_exports();
  for (const std::string& name : index.workspaces) {
    EXPECT_TRUE(index.packages.contains(name)) << name;
    EXPECT_TRUE(index.roots.contains(name)) << name;
    EXPECT_TRUE(index.declared_deps.contains(name)) << name;
    EXPECT_TRUE(index.project_files.contains(name)) << name;
  }
  EXPECT_TRUE(std::ranges::is_sorted(index.workspaces));
  // Binary search gives right answers on a sorted list only, which the line before checks. That
  // check does not stop the function, so an unsorted list can bring further failures below.
  auto is_workspace = [&](const std::string& name) { return std::ranges::binary_search(index.workspaces, name); };
  // Together with the loop over the workspaces this makes the key sets equal: no declared
  // dependencies or project file may belong to a package outside the workspace list.
  for (const auto& [name, deps] : index.declared_deps) EXPECT_TRUE(is_workspace(name)) << name;
  for (const auto& [name, file] : index.project_files) EXPECT_TRUE(is_workspace(name)) << name;
  for (const auto& [name, summary] : index.packages) {
    // The map values are shared pointers, so this asks whether it is the very same summary object.
    // A Base harvested from an installation has the name but not the pointer, and so needs a root.
    bool is_builtin = builtin.contains(name) && builtin.at(name) == summary;
    EXPECT_EQ(index.roots.contains(name), !is_builtin) << name;
  }
}

struct Workspace {
  TempTree tree;

  // A package folder with its entry file.
  fs::path package(std::string_view dir, std::string_view name, std::string_view body = "") const {
    // The closing "end" follows the body directly, so a body that isn't empty must finish with a
    // newline. With "first() = 1\n" the file reads "module Foo", "first() = 1", "end".
    tree.file(fmt::format("{}/src/{}.jl", dir, name), fmt::format("module {}\n{}end\n", name, body));
    return tree / dir;
  }
  // Sets the paths only; Project.toml itself is not written. Tests that need declared
  // dependencies, an installation or another project source set those fields on the result.
  Environment project(std::string_view dir, std::optional<std::string> name,
                      std::vector<ManifestPackage> packages = {}) const {
    Environment environment;
    environment.project_dir = tree / dir;
    environment.project_file = tree / dir / "Project.toml";
    environment.project_name = std::move(name);
    environment.packages = std::move(packages);
    return environment;
  }
  // Takes the folder as given instead of deriving it from the hash. An absent folder stands for a
  // package the manifest lists but no depot holds.
  ManifestPackage manifest_entry(std::string name, std::optional<fs::path> dir, std::string version,
                                 PackageSource source = PackageSource::TreeHash) const {
    ManifestPackage package;
    package.name = std::move(name);
    package.dir = std::move(dir);
    package.version = std::move(version);
    package.source = source;
    // Only tree-hash entries carry a hash; the other sources leave the field unset.
    if (source == PackageSource::TreeHash) package.git_tree_sha1 = std::string(HASH);
    return package;
  }
};

// Keeps the map's own iteration order, so expected lists must be written in byte order: upper case
// sorts before lower case, "Zeta" before "alpha".
std::vector<std::string> keys(const auto& map) {
  std::vector<std::string> out;
  for (const auto& [key, value] : map) out.push_back(key);
  return out;
}

TEST(LibraryIndexBuild, EmptyListGivesTheBuiltInBaseAndCore) {
  LibraryIndex index = build_library_index({}, std::nullopt);
  EXPECT_EQ(keys(index.packages), (std::vector<std::string>{"Base", "Core"}));
  // Equal shared pointers: the built-in summary is reused, not rebuilt.
  EXPECT_EQ(index.packages.at("Base"), init_base_exports().at("Base"));
  EXPECT_TRUE(index.roots.empty());
  EXPECT_TRUE(index.deps.empty());
  expect_invariants(index);
}

// Foo is in two manifests, and Bar is both a manifest package and a workspace project. Different
// function bodies show which folder a summary was read from.
TEST(LibraryIndexBuild, PrecedenceAndFirstEnvironmentWins) {
  Workspace w;
  fs::path foo_first = w.package("depot/Foo1", "Foo", "first() = 1\n");
  fs::path foo_second = w.package("depot/Foo2", "Foo", "second() = 1\n");
  fs::path bar = w.package("depot/Bar", "Bar");
  w.package("zeta", "Zeta");
  w.package("alpha", "alpha");
  w.package("other", "Bar", "workspace_bar() = 1\n");
  std::vector<Environment> environments{
      w.project("zeta", "Zeta",
                {w.manifest_entry("Foo", foo_first, "1.0.0"), w.manifest_entry("Gone", std::nullopt, "0.1.0"),
                 w.manifest_entry("Bar", bar, "2.0.0", PackageSource::LocalPath)}),
      w.project("alpha", "alpha", {w.manifest_entry("Foo", foo_second, "9.0.0", PackageSource::LocalPath)}),
      w.project("other", "Bar"),
  };
  environments[0].declared_deps = {"Foo", "Bar"};
  LibraryIndex index = build_library_index(environments, std::nullopt);
  expect_invariants(index);
  // Gone has no folder to harvest, so it is missing here although it still counts as a dependency
  // further down.
  EXPECT_EQ(keys(index.packages), (std::vector<std::string>{"Bar", "Base", "Core", "Foo", "Zeta", "alpha"}));
  // The order of the environments decides, not the version: 1.0.0 from the first one stays
  // although the second lists 9.0.0.
  EXPECT_EQ(index.roots.at("Foo"), foo_first);
  EXPECT_EQ(index.packages.at("Foo")->root.functions.at(0).name, "first");
  // A workspace package replaces the manifest package of its name.
  EXPECT_EQ(index.roots.at("Bar"), w.tree / "other");
  EXPECT_EQ(index.packages.at("Bar")->root.functions.at(0).name, "workspace_bar");
  EXPECT_EQ(index.workspaces, (std::vector<std::string>{"Bar", "Zeta", "alpha"}));
  EXPECT_EQ(*index.declared_deps.at("Zeta"), (NameSet{"Bar", "Foo"}));
  // A workspace package that declares nothing still has an entry, holding an empty set, so a
  // lookup by workspace name finds one.
  EXPECT_TRUE(index.declared_deps.at("alpha")->empty());
  EXPECT_EQ(index.project_files.at("alpha"), w.tree / "alpha/Project.toml");
  // Every manifest entry is a dependency, also one without a folder; the first wins.
  EXPECT_EQ(keys(index.deps), (std::vector<std::string>{"Bar", "Foo", "Gone"}));
  EXPECT_EQ(index.deps.at("Foo"), (LibraryDep{"1.0.0", PackageSource::TreeHash}));
  EXPECT_EQ(index.deps.at("Gone"), (LibraryDep{"0.1.0", PackageSource::TreeHash}));
}

// Four ways to fail as a workspace package: the default environment, a folder in place of the
// entry file, no entry file, and no project name.
TEST(LibraryIndexBuild, ProjectsThatAreNoWorkspacePackage) {
  Workspace w;
  fs::path foo = w.package("depot/Foo", "Foo");
  w.package("default", "Default");
  // Creates a folder with the name of the entry file, so a test for mere existence would wrongly
  // accept this project.
  w.tree.folder("folder_entry/src/Dir.jl");
  w.tree.folder("no_entry");
  std::vector<Environment> environments{
      w.project("default", "Default"),
      w.project("folder_entry", "Dir", {w.manifest_entry("Foo", foo, "1.0.0")}),
      w.project("no_entry", "NoEntry"),
      w.project("default", std::nullopt),
  };
  // This project has a name and a proper entry file, so its source alone keeps it out of the
  // workspaces.
  environments[0].project_source = ProjectSource::DefaultEnvironment;
  LibraryIndex index = build_library_index(environments, std::nullopt);
  expect_invariants(index);
  EXPECT_TRUE(index.workspaces.empty());
  EXPECT_TRUE(index.declared_deps.empty());
  EXPECT_TRUE(index.project_files.empty());
  // Foo comes from the manifest of a project that is itself rejected: its packages are indexed all
  // the same.
  EXPECT_EQ(keys(index.packages), (std::vector<std::string>{"Base", "Core", "Foo"}));
}

// Adds the folder layout of an installation: Base.jl and boot.jl under base, and one package under
// stdlib/v1.13. Base defines "mine", a name that tells it from the built-in summary.
struct InstalledJulia : Workspace {
  JuliaInstallation installation;
  InstalledJulia() {
    tree.file("julia/share/julia/base/Base.jl", "module Base\nexport mine\nmine() = 1\nend\n");
    tree.file("julia/share/julia/base/boot.jl", "baremodule Core\nend\n");
    package("julia/share/julia/stdlib/v1.13/Stdlib", "Stdlib");
    // The files are written first so that the lookup meets a finished layout. The result is
    // dereferenced unchecked, which relies on that layout being found.
    installation = *find_julia_stdlib(tree / "julia/share/julia");
  }
};

TEST(LibraryIndexBuild, BaseFromTheFirstInstallation) {
  InstalledJulia w;
  // The first environment has no installation, so Base must come from the second: environments
  // without one are passed over.
  std::vector<Environment> environments{w.project("p", std::nullopt), w.project("q", std::nullopt)};
  environments[1].installation = w.installation;
  fs::path stdlib = w.installation.stdlib_dir / "Stdlib";
  environments[1].packages = {w.manifest_entry("Stdlib", stdlib, "1.13.0", PackageSource::StandardLibrary)};
  fs::path cache = versioned_cache_dir(w.tree / "cache");
  LibraryIndex index = build_library_index(environments, cache);
  expect_invariants(index);
  EXPECT_EQ(keys(index.packages), (std::vector<std::string>{"Base", "Core", "Stdlib"}));
  EXPECT_EQ(index.roots.at("Base"), w.installation.base_dir);
  EXPECT_EQ(index.roots.at("Stdlib"), stdlib);
  EXPECT_EQ(index.packages.at("Base")->root.functions.at(0).name, "mine");
  EXPECT_EQ(index.packages.at("Core")->root.is_bare, true);
  EXPECT_EQ(index.deps.at("Stdlib").source, PackageSource::StandardLibrary);

  // Cold and warm agree.
  LibraryIndex warm = build_library_index(environments, cache);
  // Compares the summaries by value, since a warm build may hand out different objects with the
  // same content.
  for (const auto& [name, summary] : index.packages) EXPECT_EQ(*warm.packages.at(name), *summary) << name;
  EXPECT_EQ(warm.roots, index.roots);

  // The manifest's standard library is the base job's summary, not harvested
  // again: a doctored cache file of the base job shows through.
  semantic::PackageSummary doctored = *index.packages.at("Stdlib");
  // No source file defines this function, so finding it in a later build proves that the summary
  // was read from the cache.
  doctored.root.functions.push_back({"doctored", std::nullopt, {}, std::nullopt});
  BaseHarvestJob stdlib_job{"Stdlib", stdlib, BaseJobKind::Stdlib};
  // The key is made from the same name, folder, kind and installation as the base job's. Under any
  // other key the build would miss the doctored file.
  write_cache_file(cache, "Stdlib", base_cache_key(stdlib_job, w.installation), doctored);
  EXPECT_EQ(*build_library_index(environments, cache).packages.at("Stdlib"), doctored);

  // Base and the standard library of the base index.
  LibraryIndex base = build_base_index(w.installation, std::nullopt);
  EXPECT_EQ(keys(base.packages), (std::vector<std::string>{"Base", "Core", "Stdlib"}));
  EXPECT_TRUE(base.workspaces.empty());
}

}  // namespace
}  // namespace quelm::env
