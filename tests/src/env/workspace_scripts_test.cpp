// The test runner and documentation builder of each folder, with what their
// includes reach.

#include "env/workspace_scripts.hpp"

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
  EXPECT_EQ(relative(tree, scripts.files), (std::vector<std::string>{"P/docs/make.jl", "P/test/api.jl",
                                                                     "P/test/runtests.jl", "P/test/sub/more.jl"}));
}

TEST(WorkspaceScripts, AFolderWithoutScriptsHasNone) {
  TempTree tree;
  tree.file("P/src/P.jl", "module P end\n");
  fs::path dirs[] = {tree / "P"};
  EXPECT_EQ(discover_workspace_scripts(dirs), WorkspaceScripts{});
}

}  // namespace
}  // namespace quelm::env
