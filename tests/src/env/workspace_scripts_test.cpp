// The test runner and documentation builder of each folder, with what their
// includes reach.

#include "env/workspace_scripts.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

std::vector<std::string> relative(const TempTree& tree, const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const fs::path& path : paths) out.push_back(fs::relative(path, tree.root()).string());
  return out;
}

TEST(WorkspaceScripts, EntriesAndEveryFileTheirIncludesReach) {
  TempTree tree;
  tree.file("P/test/runtests.jl", "using P\ninclude(\"api.jl\")\n@testset begin include(\"sub/more.jl\") end\n");
  tree.file("P/test/api.jl", "include(\"../test/runtests.jl\")\ninclude(\"gone.jl\")\n");
  tree.file("P/test/sub/more.jl", "x = 1\n");
  tree.file("P/test/unlisted.jl", "");
  tree.file("P/docs/make.jl", "include(\"../test/api.jl\")\n");
  tree.folder("Q/test/runtests.jl");  // a folder is no script
  fs::path dirs[] = {tree / "P", tree / "Q", tree / "P/."};
  WorkspaceScripts scripts = discover_workspace_scripts(dirs);
  EXPECT_EQ(relative(tree, scripts.entries), (std::vector<std::string>{"P/docs/make.jl", "P/test/runtests.jl"}));
  EXPECT_EQ(relative(tree, scripts.files),
            (std::vector<std::string>{"P/docs/make.jl", "P/test/api.jl", "P/test/runtests.jl", "P/test/sub/more.jl"}));
}

// The tests that a loop of runtests.jl includes run in the runner's
// program; a file one of them includes runs where that include stands.
// Files outside src/ that load a workspace package (extensions among them)
// are scripts of their own; a file that loads no workspace package, or only
// a name after a colon, is not.
TEST(WorkspaceScripts, ComputedIncludesAndFilesLoadingAPackage) {
  TempTree tree;
  tree.file("P/test/runtests.jl", "using Test\n@testset begin\n for t in tests\n  include(t)\n end\nend\n");
  tree.file("P/test/t_a.jl", "@test true\n");
  tree.file("P/test/sub/t_b.jl", "include(\"../helpers/h.jl\")\n");
  tree.file("P/test/helpers/h.jl", "h() = 1\n");
  tree.file("P/docs/src/tutorial.jl", "import P.Sub\n");
  tree.file("P/examples/ex.jl", "using Other: P\n");
  tree.file("P/examples/colon.jl", "using P: f\n");
  tree.file("P/benchmark/b.jl", "using .P\n");
  tree.file("P/src/P.jl", "module P\nusing P\nend\n");
  tree.file("P/ext/PExt.jl", "module PExt\nusing P, Weak\ninclude(\"impl.jl\")\nend\n");
  tree.file("P/ext/impl.jl", "P.f(x::Weak.T) = 1\n");
  tree.file("P/.hidden/x.jl", "using P\n");
  tree.file("P/test/packages/Q/src/Q.jl", "module Q\nusing P\nend\n");  // a member's own source
  fs::path dirs[] = {tree / "P", tree / "P/test/packages/Q"};
  std::string packages[] = {"P"};
  WorkspaceScripts scripts = discover_workspace_scripts(dirs, packages);
  EXPECT_EQ(relative(tree, scripts.entries), (std::vector<std::string>{"P/docs/src/tutorial.jl", "P/examples/colon.jl",
                                                                       "P/ext/PExt.jl", "P/test/runtests.jl"}));
  EXPECT_NE(std::ranges::find(scripts.files, tree / "P/ext/impl.jl"), scripts.files.end());
  EXPECT_NE(std::ranges::find(scripts.files, tree / "P/test/helpers/h.jl"), scripts.files.end());
  EXPECT_EQ(relative(tree, scripts.computed), (std::vector<std::string>{"P/test/helpers/h.jl", "P/test/runtests.jl",
                                                                        "P/test/sub/t_b.jl", "P/test/t_a.jl"}));
  ASSERT_EQ(scripts.adopted.size(), 1u);
  EXPECT_EQ(relative(tree, scripts.adopted.at(tree / "P/test/runtests.jl")),
            (std::vector<std::string>{"P/test/sub/t_b.jl", "P/test/t_a.jl"}));
}

// Where a runner's computed include stands does not matter, and a runner
// that includes nothing but finds its tests itself adopts them too; one
// that includes nothing and lists no folder does not.
TEST(WorkspaceScripts, RunnersAdoptTheFilesBelowTheirFolder) {
  struct Case {
    const char* runner;
    bool adopts;
  } cases[] = {
      {"@testset \"P\" begin\n for t in tests\n  fp = joinpath(dirname(@__FILE__), \"test_$t.jl\")\n  include(fp)\n "
       "end\nend\n",
       true},
      {"function run_all(tests)\n for t in tests\n  include(t)\n end\nend\nrun_all(ARGS)\n", true},
      {"for my_test in tests\n @time include(my_test)\nend\n", true},
      {"using ParallelTestRunner, P\ntestsuite = find_tests(@__DIR__)\nruntests(P, ARGS; testsuite)\n", true},
      {"using P, Test\n@test P.f() == 1\n", false},
  };
  for (const Case& c : cases) {
    TempTree tree;
    tree.file("P/src/P.jl", "module P\nf() = 1\nend\n");
    tree.file("P/test/runtests.jl", c.runner);
    tree.file("P/test/test_a.jl", "@test f() == 1\n");
    fs::path dirs[] = {tree / "P"};
    std::string packages[] = {"P"};
    WorkspaceScripts scripts = discover_workspace_scripts(dirs, packages);
    auto adopted = scripts.adopted.find(tree / "P/test/runtests.jl");
    if (c.adopts) {
      ASSERT_NE(adopted, scripts.adopted.end()) << c.runner;
      EXPECT_EQ(relative(tree, adopted->second), std::vector<std::string>{"P/test/test_a.jl"}) << c.runner;
    } else {
      EXPECT_EQ(adopted, scripts.adopted.end()) << c.runner;
      EXPECT_TRUE(scripts.computed.empty()) << c.runner;
    }
  }
}

TEST(WorkspaceScripts, AFolderWithoutScriptsHasNone) {
  TempTree tree;
  tree.file("P/src/P.jl", "module P end\n");
  fs::path dirs[] = {tree / "P"};
  EXPECT_EQ(discover_workspace_scripts(dirs), WorkspaceScripts{});
}

}  // namespace
}  // namespace quelm::env
