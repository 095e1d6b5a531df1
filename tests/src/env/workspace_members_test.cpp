// The members of a root's workspace: `[workspace] projects` and `[sources]`
// paths, followed from each member in turn, each folder once.

#include "env/workspace_members.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "env/julia_env.hpp"
#include "env/package_entry.hpp"
#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

Environment root_of(const TempTree& tree) {
  JuliaEnv snapshot;
  snapshot.start_dir = tree.root();
  auto environment = resolve_environment(snapshot);
  EXPECT_TRUE(environment && *environment);
  return std::move(**environment);
}

// "NAME DIR" per member, DIR relative to the tree; "-" for a member without
// a name.
std::vector<std::string> member_lines(const TempTree& tree, const WorkspaceMembers& members) {
  std::vector<std::string> lines;
  for (const Environment& member : members.environments) {
    std::string dir = fs::relative(member.project_dir, tree.root()).lexically_normal().string();
    lines.push_back(member.project_name.value_or("-") + " " + dir);
  }
  return lines;
}

TEST(WorkspaceMembers, WorkspaceProjectsAndSourcePathsAreFollowedFromEachMember) {
  TempTree tree;
  tree.file("Project.toml",
            "[workspace]\nprojects = [\"lib/A\", \"lib/B\", \"test\", \"missing\"]\n"
            "[sources]\nS = {path = \"vendor/S\"}\nU = {url = \"https://example.org/U.jl\"}\n");
  tree.file("Manifest.toml", "");
  tree.file("lib/A/Project.toml", "name = \"A\"\n[deps]\nB = \"22222222-2222-2222-2222-222222222222\"\n");
  // B lists C relative to its own folder, and the root and A again.
  tree.file("lib/B/Project.toml",
            "name = \"B\"\n[sources]\nC = {path = \"../C\"}\nRoot = {path = \"../..\"}\nA = {path = \"../A\"}\n");
  tree.file("lib/C/Project.toml", "name = \"C\"\n");
  tree.file("test/Project.toml", "[deps]\n");
  tree.file("vendor/S/Project.toml", "name = \"S\"\n");
  Environment root = root_of(tree);
  WorkspaceMembers members = workspace_members(root);
  EXPECT_TRUE(members.errors.empty());
  EXPECT_EQ(member_lines(tree, members),
            (std::vector<std::string>{"A lib/A", "B lib/B", "- test", "S vendor/S", "C lib/C"}));
  // A member is read as its own project in the root's surroundings.
  // A folder named through ".." is the member's folder without dot segments,
  // so that its files are named as an editor names them.
  EXPECT_EQ(members.environments[4].project_dir, tree / "lib/C");
  EXPECT_EQ(members.environments[4].project_file, tree / "lib/C/Project.toml");
  const Environment& a = members.environments[0];
  EXPECT_EQ(a.declared_deps, (std::set<std::string, std::less<>>{"B"}));
  EXPECT_EQ(a.manifest_file, root.manifest_file);
  EXPECT_EQ(a.project_source, root.project_source);
  EXPECT_TRUE(a.packages.empty());
}

// A folder below the root with a package project is a member whether or
// not a table lists it: after the listed ones, in path order. A project
// without a name or without its entry file, and hidden folders, are not.
TEST(WorkspaceMembers, UnlistedPackageFoldersAreMembersToo) {
  TempTree tree;
  tree.file("Project.toml", "name = \"Mono\"\n[sources.Listed]\npath = \"lib/Listed\"\n");
  for (const char* name : {"Listed", "Unlisted", "Another"}) {
    tree.file(fmt::format("lib/{}/Project.toml", name), fmt::format("name = \"{}\"\n", name));
    tree.file(fmt::format("lib/{}/src/{}.jl", name, name), fmt::format("module {} end\n", name));
  }
  tree.file("lib/NoEntry/Project.toml", "name = \"NoEntry\"\n");
  tree.file("lib/Nameless/JuliaProject.toml", "[deps]\n");
  tree.file("lib/Nameless/src/Nameless.jl", "module Nameless end\n");
  tree.file(".hidden/H/Project.toml", "name = \"H\"\n");
  tree.file(".hidden/H/src/H.jl", "module H end\n");
  tree.file("deep/er/Jl/JuliaProject.toml", "name = \"Jl\"\n");
  tree.file("deep/er/Jl/src/Jl.jl", "module Jl end\n");
  WorkspaceMembers members = workspace_members(root_of(tree));
  EXPECT_TRUE(members.errors.empty());
  EXPECT_EQ(member_lines(tree, members), (std::vector<std::string>{"Listed lib/Listed", "Jl deep/er/Jl",
                                                                   "Another lib/Another", "Unlisted lib/Unlisted"}));
}

TEST(WorkspaceMembers, AMemberThatDoesNotParseIsReportedAndSkipped) {
  TempTree tree;
  tree.file("Project.toml", "[workspace]\nprojects = [\"A\", \"B\"]\n");
  tree.file("A/Project.toml", "name = \n");
  tree.file("B/Project.toml", "name = \"B\"\n[workspace]\nprojects = 1\n");
  WorkspaceMembers members = workspace_members(root_of(tree));
  ASSERT_EQ(members.errors.size(), 1u);
  EXPECT_EQ(members.errors[0].path, tree / "A/Project.toml");
  EXPECT_EQ(member_lines(tree, members), (std::vector<std::string>{"B B"}));
}

// A member is a workspace package when its entry file exists, as the root is.
TEST(WorkspaceMembers, MembersWithEntryFilesArePackageEntries) {
  TempTree tree;
  tree.file("Project.toml", "[sources]\nP = {path = \"P\"}\nQ = {path = \"Q\"}\n");
  tree.file("P/Project.toml", "name = \"P\"\n");
  tree.file("P/src/P.jl", "module P end\n");
  tree.file("Q/Project.toml", "name = \"Q\"\n");
  WorkspaceMembers members = workspace_members(root_of(tree));
  ASSERT_EQ(members.environments.size(), 2u);
  ASSERT_TRUE(existing_package_entry(members.environments[0]));
  EXPECT_EQ(existing_package_entry(members.environments[0])->name, "P");
  EXPECT_FALSE(existing_package_entry(members.environments[1]));
}

}  // namespace
}  // namespace quelm::env
