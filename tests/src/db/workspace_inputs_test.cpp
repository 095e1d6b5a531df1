/*
 * Checks the inputs that describe the workspace and the lookups that read them: library packages,
 * roots, dependencies, workspace names, project files and the list of workspace files. Most tests
 * install an index, either whole through apply_library_index or in part through the narrower
 * updates, and then ask the lookups. The first test asks them with nothing installed. Packages
 * that need files on disk are written to a temporary tree and harvested by the fixture.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "db/project_queries.hpp"
#include "db/script_inputs.hpp"
#include "db/workspace_references.hpp"
#include "src/db/workspace_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::db {
namespace {

namespace fs = std::filesystem;

// Keeps the order of the list, so the tests can check that too.
std::vector<std::string> file_names(const DbSnapshot& db, const WorkspaceFileList& files, const fs::path& base) {
  std::vector<std::string> names;
  for (SourceFile file : files) names.push_back(db.source_file_path(file).lexically_relative(base).string());
  return names;
}

TEST(WorkspaceInputs, EveryLookupIsEmptyWithoutInputs) {
  AnalysisDatabase db;
  EXPECT_EQ(library_packages(db), nullptr);
  EXPECT_EQ(library_package(db, "Base"), nullptr);
  EXPECT_EQ(library_package_root(db, "Base"), std::nullopt);
  EXPECT_EQ(library_dep(db, "Base"), std::nullopt);
  EXPECT_TRUE(library_workspaces(db).empty());
  EXPECT_EQ(project_file_id(db, "P"), std::nullopt);
  EXPECT_TRUE(workspace_files(db).empty());
  EXPECT_EQ(workspace_package_for_path(db, "/x/src/a.jl"), nullptr);
  EXPECT_EQ(file_module_context(db, "/x/src/a.jl"), std::nullopt);
  EXPECT_EQ(declared_deps_for_path(db, "/x/Project.toml"), nullptr);
  // Unlike the package lookups above, the graph and the reference index are not null without
  // inputs: they are empty values that can be read directly.
  EXPECT_EQ(*project_graph(db), ProjectGraph{});
  EXPECT_TRUE(workspace_reference_index(db)->empty());
  EXPECT_TRUE(scripts_pending(db));
  sync_workspace_files(db);
  // Syncing with no library index must not create an empty file list; the input stays unset.
  EXPECT_EQ(db.query_handle().singleton(WORKSPACE_FILES), std::nullopt);
}

TEST(WorkspaceInputs, BaseIndexAloneHasNoWorkspace) {
  AnalysisDatabase db;
  apply_library_index(db, env::build_base_index());
  ASSERT_NE(library_package(db, "Base"), nullptr);
  EXPECT_EQ(library_package(db, "Base")->package, "Base");
  // Package names are matched with their case.
  EXPECT_EQ(library_package(db, "base"), nullptr);
  EXPECT_TRUE(library_workspaces(db).empty());
  EXPECT_EQ(project_file_id(db, "Base"), std::nullopt);
  EXPECT_TRUE(workspace_files(db).empty());
  EXPECT_EQ(*project_graph(db), ProjectGraph{});
}

TEST(WorkspaceInputs, PartialUpdatesCreateTheIndexWithEmptyFields) {
  {
    AnalysisDatabase db;
    // Setting the dependencies alone brings the whole index into being. The package map is then
    // present but empty, where a fresh database gives null.
    set_library_deps(db, {{"A", DependencyInfo{"1.2.0", DependencyKind::Development}}});
    EXPECT_EQ(library_dep(db, "A"), (DependencyInfo{"1.2.0", DependencyKind::Development}));
    EXPECT_TRUE(library_packages(db)->map().empty());
    EXPECT_TRUE(library_workspaces(db).empty());
  }
  {
    AnalysisDatabase db;
    update_library_index(db, env::build_base_index().packages);
    EXPECT_NE(library_package(db, "Core"), nullptr);
    EXPECT_EQ(library_package_root(db, "Core"), std::nullopt);
    EXPECT_TRUE(library_workspaces(db).empty());
    EXPECT_EQ(library_dep(db, "Core"), std::nullopt);
  }
  {
    AnalysisDatabase db;
    store_library_index(db, {}, {{"P", "/w/P"}}, {"P"});
    // Replaces the packages only. The root and the workspace name stored just before must survive
    // it.
    update_library_index(db, env::build_base_index().packages);
    EXPECT_EQ(library_package_root(db, "P"), fs::path("/w/P"));
    EXPECT_EQ(library_workspaces(db), WorkspaceNames{"P"});
    EXPECT_NE(library_package(db, "Base"), nullptr);
  }
}

TEST(WorkspaceInputs, DependencySourcesMapToKinds) {
  const std::pair<env::PackageSource, DependencyKind> cases[] = {
      {env::PackageSource::TreeHash, DependencyKind::Registered},
      {env::PackageSource::LocalPath, DependencyKind::Development},
      {env::PackageSource::StandardLibrary, DependencyKind::StandardLibrary},
  };
  for (const auto& [source, kind] : cases) {
    EXPECT_EQ(dependency_info(env::LibraryDep{"0.1.0", source}), (DependencyInfo{"0.1.0", kind}));
  }
  // A dependency without a version keeps it absent instead of turning it into an empty string.
  EXPECT_EQ(dependency_info(env::LibraryDep{std::nullopt, env::PackageSource::TreeHash}).version, std::nullopt);
}

TEST(WorkspaceInputs, WorkspaceFilesAreSortedAndListedOnce) {
  testing::TempTree tree;
  // B's source folder lies inside A's, so A's harvest reaches b.jl through
  // an include and B's reaches it as its own entry's include.
  tree.file("A/src/A.jl", "module A\ninclude(\"z.jl\")\ninclude(\"B/src/b.jl\")\nend\n");
  tree.file("A/src/z.jl", "z = 1\n");
  tree.file("A/src/B/src/B.jl", "module B\ninclude(\"b.jl\")\nend\n");
  tree.file("A/src/B/src/b.jl", "b = 1\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"A", tree / "A"}, {"B", tree / "A/src/B"}});
  // Capitals sort before small letters, so B.jl comes before b.jl, and both come before z.jl. b.jl
  // was harvested for A and for B but has one entry.
  EXPECT_EQ(file_names(db, workspace_files(db), tree.root()),
            (std::vector<std::string>{"A/src/A.jl", "A/src/B/src/B.jl", "A/src/B/src/b.jl", "A/src/z.jl"}));

  // Without workspace packages the list stays as it was.
  store_library_index(db, env::build_base_index().packages, {}, {});
  sync_workspace_files(db);
  EXPECT_EQ(workspace_files(db).size(), 4u);
}

TEST(WorkspaceInputs, WorkspacePackageForPath) {
  testing::TempTree tree;
  tree.file("Outer/src/Outer.jl", "module Outer end\n");
  tree.file("Outer/src/Inner/src/Inner.jl", "module Inner end\n");
  tree.file("Twin/src/Twin.jl", "module Twin end\n");
  tree.file("Twin/src/Second.jl", "module Second end\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"Outer", tree / "Outer"},
                             {"Inner", tree / "Outer/src/Inner"},
                             {"Twin", tree / "Twin"},
                             {"Second", tree / "Twin"}});
  // The innermost source folder wins, so a path in Inner is not given to Outer. The `src` folder
  // itself counts as inside, and `Inner/../x.jl` is resolved before the match. `Outer/srcx` only
  // shares its first letters with `Outer/src` and belongs to no package. Twin and Second share a
  // root, and Twin, listed first, is the answer. The x.jl files are never written, so a path need
  // not exist on disk.
  const std::pair<std::string, std::string> cases[] = {
      {"Outer/src/x.jl", "Outer"},      {"Outer/src/Inner/src/x.jl", "Inner"},
      {"Outer/src/Inner/src", "Inner"}, {"Outer/src/Inner/../x.jl", "Outer"},
      {"Outer/src", "Outer"},           {"Outer/x.jl", ""},
      {"Outer/srcx/x.jl", ""},          {"Twin/src/deep/x.jl", "Twin"},
      {"Elsewhere/src/x.jl", ""},
  };
  for (const auto& [relative, expected] : cases) {
    std::shared_ptr<const semantic::PackageSummary> package = workspace_package_for_path(db, tree / relative);
    // A null package is shown as the empty string, which is how the table writes "no package".
    EXPECT_EQ(package ? package->package : "", expected) << relative;
  }
}

TEST(WorkspaceInputs, DeclaredDependencies) {
  testing::TempTree tree;
  tree.file("A/Project.toml",
            "name = \"A\"\n[deps]\nJSON = \"682c06a0-de6a-54ab-a142-c8b1cf79cde6\"\nLinearAlgebra = "
            "\"37e2e46d-f89d-539d-b4ee-838fcccc9c8e\"\n");
  tree.file("A/src/A.jl", "module A end\n");
  tree.file("B/Project.toml", "name = \"B\"\n");
  tree.file("B/src/B.jl", "module B end\n");
  tree.file("C/Project.toml", "name = \"C\"\n[deps\n");
  tree.file("C/src/C.jl", "module C end\n");
  tree.file("D/Project.toml", "name = \"D\"\n[deps]\nX = \"1\"\n");
  AnalysisDatabase db;
  // D is left out of the packages, so its project file exists on disk but belongs to no workspace
  // package.
  fixture::load_fixture(db, {{"A", tree / "A"}, {"B", tree / "B"}, {"C", tree / "C"}});
  std::shared_ptr<const env::NameSet> a = declared_deps_for_path(db, tree / "A/Project.toml");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a, (env::NameSet{"JSON", "LinearAlgebra"}));
  ASSERT_NE(declared_deps_for_path(db, tree / "B/Project.toml"), nullptr);
  // A project file without a `[deps]` table declares an empty set, which is different from the
  // null given when there is no answer.
  EXPECT_TRUE(declared_deps_for_path(db, tree / "B/Project.toml")->empty());
  // The `[deps` header of C is never closed, so the file cannot be parsed. It still has a file id,
  // but its dependencies are absent, and the lookup by path turns that into null.
  EXPECT_EQ(declared_deps_for_path(db, tree / "C/Project.toml"), nullptr);
  ASSERT_TRUE(project_file_id(db, "C"));
  EXPECT_EQ(*project_declared_deps(db, *project_file_id(db, "C")), std::nullopt);
  // A file of the database that is no project file of the workspace.
  ASSERT_TRUE(db.source_file_for_path(tree / "D/Project.toml"));
  EXPECT_EQ(declared_deps_for_path(db, tree / "D/Project.toml"), nullptr);

  // The editor's text of a project file is what the dependencies follow.
  db.set_file_text(tree / "A/Project.toml", std::make_shared<const std::string>("name = \"A\"\n[deps]\nZ = \"1\"\n"));
  EXPECT_EQ(*declared_deps_for_path(db, tree / "A/Project.toml"), (env::NameSet{"Z"}));
}

TEST(WorkspaceInputs, UnreadableProjectFilesAreLeftOut) {
  testing::TempTree tree;
  tree.file("A/src/A.jl", "module A end\n");
  AnalysisDatabase db;
  env::LibraryIndex index = fixture::fixture_index({{"A", tree / "A"}});
  // fixture_index adds a project file only if it exists, so the entry is put in by hand and names
  // a file that was never written.
  index.project_files.emplace("A", tree / "A/Project.toml");
  apply_library_index(db, std::move(index));
  EXPECT_EQ(project_file_id(db, "A"), std::nullopt);
  // The missing project file does not hold back the rest of the package: A.jl is still listed.
  EXPECT_EQ(workspace_files(db).size(), 1u);
}

}  // namespace
}  // namespace quelm::db
