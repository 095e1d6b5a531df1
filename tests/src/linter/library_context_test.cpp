#include "linter/library_context.hpp"

#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "env/project_scope.hpp"
#include "support/temp_tree.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

// Files of the script programs, and only they, are linted in them; every
// file is standalone over the built-in Base and Core, without dependencies.
TEST(LibraryContext, ScriptsRow) {
  quelm::testing::TempTree tree;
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
    EXPECT_EQ(scripts_hosting(*c.project, c.path), c.hosted ? &*scope : nullptr) << label;
    LibraryContext library = library_context(*c.project, c.path);
    EXPECT_EQ(library.host, HostKind::Standalone) << label;
    EXPECT_FALSE(library.package.has_value()) << label;
    EXPECT_EQ(library.declared_dependencies, nullptr) << label;
    ASSERT_NE(library.lookup, nullptr);
    EXPECT_NE(library.lookup->find_package("Base"), nullptr) << label;
  }
}

}  // namespace
}  // namespace quelm::linter
