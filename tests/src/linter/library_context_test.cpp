/*
 * Checks which host library_context gives a linted path: standalone, or the workspace package
 * whose harvest walked the file. The tests build script programs from files on disk or fill a
 * library index by hand, wrap them in a ProjectContext and compare host, package, module path,
 * declared dependencies and lookup row by row. The ProjectContext takes plain pointers to the
 * scope and the library, so both have to outlive it. The last test separates the built-in Base and
 * Core summaries from a handmade one of the same name.
 */
#include "linter/library_context.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "env/project_scope.hpp"
#include "support/temp_tree.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

// Files of the script programs, and only they, are linted in them; every
// file is standalone over the built-in Base and Core, without dependencies.
TEST(LibraryContext, ScriptsRow) {
  quelm::testing::TempTree tree;
  // Only main.jl is an entry point; lib/a.jl becomes part of the program through the include, and
  // other.jl stays outside because nothing includes it.
  std::vector<fs::path> entries = {tree.file("main.jl", "include(\"lib/a.jl\")\n")};
  tree.file("lib/a.jl", "x = 1\n");
  tree.file("other.jl", "y = 1\n");
  Result<env::ProjectScope> scope = env::check_script_entry_points(entries);
  ASSERT_TRUE(scope) << scope.error();
  const ProjectContext scripts{ProjectContextKind::Scripts, &*scope};
  const ProjectContext none;

  struct Case {
    const ProjectContext* project;
    std::optional<fs::path> path;
    bool hosted;
  };
  // clang-format off
  const Case cases[] = {
      {&scripts, tree / "main.jl", true},
      {&scripts, tree / "lib/../lib/a.jl", true},  // compared as normalised paths
      {&scripts, tree / "other.jl", false},
      {&scripts, std::nullopt, false},
      {&none, tree / "main.jl", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string label = c.path ? c.path->string() : "no path";
    // The addresses are compared, so a hosted path must give back this very scope and not an equal
    // one.
    EXPECT_EQ(scripts_hosting(*c.project, c.path), c.hosted ? &*scope : nullptr) << label;
    LibraryContext library = library_context(*c.project, c.path);
    EXPECT_EQ(library.host, HostKind::Standalone) << label;
    EXPECT_FALSE(library.package.has_value()) << label;
    EXPECT_EQ(library.declared_dependencies, nullptr) << label;
    // This has to be an assertion that ends the test, since the next check dereferences lookup.
    ASSERT_NE(library.lookup, nullptr);
    EXPECT_NE(library.lookup->find_package("Base"), nullptr) << label;
  }
}

// Makes a summary like that of a harvested package. The keys of includes are file paths relative
// to the package root, and each value is the module path the file was included at, empty for the
// package's top module.
std::shared_ptr<const semantic::PackageSummary> harvested(std::string_view name,
                                                          std::map<fs::path, std::vector<std::string>> includes) {
  semantic::PackageSummary package;
  package.package = name;
  package.root.name = name;
  package.includes = std::move(includes);
  return std::make_shared<const semantic::PackageSummary>(std::move(package));
}

// Only a workspace package owns files: those of its "src" folder that its
// harvest walked, each at the module path it was included at. A file of the
// script programs stays standalone over the index.
TEST(LibraryContext, LibraryRow) {
  quelm::testing::TempTree tree;
  env::LibraryIndex index;
  // The assignment replaces the whole map, so it must come before P and Dep are added, or they
  // would be lost.
  index.packages = env::init_base_exports();
  index.packages["P"] = harvested("P", {{"src/P.jl", {}}, {"src/sub/inner.jl", {"Inner"}}});
  index.packages["Dep"] = harvested("Dep", {{"src/Dep.jl", {}}});
  index.roots = {{"P", tree / "P"}, {"Dep", tree / "Dep"}};
  // Dep has a harvest and a root just as P does; its absence from this list is what leaves its
  // files standalone.
  index.workspaces = {"P"};
  index.declared_deps["P"] = std::make_shared<const env::NameSet>(env::NameSet{"LinearAlgebra"});
  ProjectLibrary library(index);
  const ProjectContext project{ProjectContextKind::Library, nullptr, &library};

  // Of the paths in the table only this one is created on disk, because the script check needs it.
  // Membership in P follows from the index alone, so inner.jl need not exist.
  std::vector<fs::path> entries = {tree.file("P/src/P.jl", "x = 1\n")};
  Result<env::ProjectScope> scope = env::check_script_entry_points(entries);
  ASSERT_TRUE(scope) << scope.error();
  // Scope and library are both set here. P/src/P.jl is an entry point of the programs and so is
  // standalone, while inner.jl is in no program and still falls to P.
  const ProjectContext scripts{ProjectContextKind::Scripts, &*scope, &library};

  struct Case {
    const ProjectContext* project;
    std::optional<fs::path> path;
    // No value expects a standalone file, whereas an empty vector expects one hosted at P's top
    // module, so the two must be kept apart.
    std::optional<std::vector<std::string>> module_path;  // hosted by P
  };
  using Path = std::vector<std::string>;
  // clang-format off
  const Case cases[] = {
      {&project, tree / "P/src/P.jl", Path{}},
      {&project, tree / "P/src/sub/inner.jl", Path{"Inner"}},
      {&project, tree / "P/src/unincluded.jl", std::nullopt},
      {&project, tree / "P/test/runtests.jl", std::nullopt},
      {&project, tree / "Dep/src/Dep.jl", std::nullopt},  // a dependency owns no linted file
      {&project, std::nullopt, std::nullopt},
      {&scripts, tree / "P/src/P.jl", std::nullopt},      // read as a script
      {&scripts, tree / "P/src/sub/inner.jl", Path{"Inner"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string label = c.path ? c.path->string() : "no path";
    LibraryContext context = library_context(*c.project, c.path);
    ASSERT_NE(context.lookup, nullptr);
    // Lookup does not depend on the host: a standalone file can still find the packages of the
    // index.
    EXPECT_NE(context.lookup->find_package("Dep"), nullptr) << label;
    EXPECT_NE(context.lookup->find_package("Base"), nullptr) << label;
    if (!c.module_path) {
      EXPECT_EQ(context.host, HostKind::Standalone) << label;
      EXPECT_EQ(context.declared_dependencies, nullptr) << label;
      continue;
    }
    ASSERT_EQ(context.host, HostKind::Package) << label;
    ASSERT_TRUE(context.package) << label;
    EXPECT_EQ(context.package->package->package, "P") << label;
    EXPECT_EQ(context.package->module_path, *c.module_path) << label;
    ASSERT_NE(context.declared_dependencies, nullptr) << label;
    EXPECT_TRUE(context.declared_dependencies->contains("LinearAlgebra")) << label;
  }
}

// What the rules may ask of a file's membership: whether its package
// reaches it only through a computed include, and which workspace package's
// extension folder holds it.
TEST(LibraryContext, ComputedIncludesAndExtensionsAreTold) {
  quelm::testing::TempTree tree;
  // src/dyn/a.jl is listed both in includes and in computed_files, so it belongs to P and is
  // marked as computed at the same time.
  semantic::PackageSummary package;
  package.package = "P";
  package.root.name = "P";
  package.includes = {{"src/P.jl", {}}, {"src/dyn/a.jl", {}}};
  package.computed_files = {"src/dyn/a.jl"};
  package.dynamic_modules = {{}};
  env::LibraryIndex index;
  index.packages = env::init_base_exports();
  index.packages["P"] = std::make_shared<const semantic::PackageSummary>(std::move(package));
  index.roots = {{"P", tree / "P"}};
  index.workspaces = {"P"};
  ProjectLibrary library(index);
  const ProjectContext project{ProjectContextKind::Library, nullptr, &library};

  struct Case {
    fs::path path;
    bool computed;
    std::string extension_of;
  };
  // The second path needs its "." component removed before it matches src/dyn/a.jl. The extension
  // folder is matched as a whole component: P/ext/PExt/impl.jl lies in it at any depth, but
  // P/extra/x.jl only shares its first letters.
  const Case cases[] = {
      {tree / "P/src/P.jl", false, ""},     {tree / "P/src/./dyn/a.jl", true, ""},
      {tree / "P/ext/PExt.jl", false, "P"}, {tree / "P/ext/PExt/impl.jl", false, "P"},
      {tree / "P/extra/x.jl", false, ""},
  };
  for (const Case& c : cases) {
    LibraryContext context = library_context(project, c.path);
    // The && keeps an unset package from being dereferenced and lets such a file count as not
    // computed.
    EXPECT_EQ(context.package && context.package->computed, c.computed) << c.path;
    EXPECT_EQ(context.extension_of, c.extension_of) << c.path;
  }
}

TEST(LibraryContext, OnlyTheBuiltInSummariesAreBuiltIn) {
  LibraryContext builtin = builtin_library_context();
  EXPECT_TRUE(is_builtin_summary(*builtin.lookup->find_package("Base")));
  EXPECT_TRUE(is_builtin_summary(*builtin.lookup->find_package("Core")));
  // Only the name agrees with the built-in Base, which shows that the name alone does not decide.
  semantic::ModuleSummary harvested_base;
  harvested_base.name = "Base";
  EXPECT_FALSE(is_builtin_summary(harvested_base));
}

}  // namespace
}  // namespace quelm::linter
