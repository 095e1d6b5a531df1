/*
 * Builds small trees of Julia scripts on disk and checks which files are reached by following
 * `include` calls from the entry points, and what scope results. Discovery maps each reached path
 * to its text or its read error; the check turns entry points, with a discovery passed in or
 * without one, into programs; the path query then asks whether a file belongs to that scope. An
 * unreadable entry point fails the check, while an unreadable include only marks its program
 * incomplete.
 */
#include "env/project_scope.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// The discovered files relative to the tree, each with its error if any.
std::vector<std::string> describe(const ScriptDiscovery& discovery, const TempTree& tree) {
  std::vector<std::string> lines;
  for (const auto& [path, read] : discovery.files) {
    std::string name = path.lexically_relative(tree.root()).string();
    // A path relative to the temporary folder would depend on where that folder lies, so device
    // paths stay absolute.
    if (path.string().starts_with("/dev/")) name = path.string();
    lines.push_back(read.file ? name : name + ": " + read.error);
  }
  return lines;
}

// `lib/x.jl` and `lib/y.jl` include each other, so discovery ends only if it remembers what it has
// read. Includes resolve against the including file: `../lib/x.jl` from `sub/b.jl` and `lib/x.jl`
// from `a.jl` must become one key. The missing `gone.jl` stays in the result with its error.
TEST(ScriptDiscovery, ReadsEachReachedFileOnce) {
  TempTree tree;
  fs::path a = tree.file("a.jl", "include(\"lib/x.jl\")\ninclude(\"gone.jl\")\n");
  fs::path b = tree.file("sub/b.jl", "include(\"../lib/x.jl\")\ninclude(\"../a.jl\")\n");
  tree.file("lib/x.jl", "include(\"./y.jl\")\n");
  tree.file("lib/y.jl", "include(\"../lib/x.jl\")\n");
  std::vector<fs::path> entries{a, b};
  ScriptDiscovery discovery = discover_script_includes(entries);
  EXPECT_EQ(describe(discovery, tree), (std::vector<std::string>{"a.jl", "gone.jl: No such file or directory",
                                                                 "lib/x.jl", "lib/y.jl", "sub/b.jl"}));
}

// A FIFO or a device would block the read or never end; they are read
// errors, and only a regular file is opened for its text.
TEST(ScriptDiscovery, ReadsRegularFilesOnly) {
  TempTree tree;
  ASSERT_EQ(::mkfifo((tree / "pipe.jl").c_str(), 0644), 0);
  tree.folder("dir.jl");
  // The link is made before its target exists. By the time of discovery it leads to a regular
  // file, so it reads without error and is listed under its own name, not as `x.jl`.
  tree.link("x.jl", "link.jl");
  tree.file("x.jl", "x = 1\n");
  fs::path entry = tree.file("main.jl",
                             "include(\"pipe.jl\")\ninclude(\"/dev/zero\")\ninclude(\"dir.jl\")\n"
                             "include(\"link.jl\")\n");
  std::vector<fs::path> entries{entry};
  ScriptDiscovery discovery = discover_script_includes(entries);
  EXPECT_EQ(describe(discovery, tree),
            (std::vector<std::string>{"/dev/zero: not a regular file", "dir.jl: not a regular file", "link.jl",
                                      "main.jl", "pipe.jl: not a regular file"}));
  Result<ProjectScope> scope = check_script_entry_points(entries, discovery);
  ASSERT_TRUE(scope) << scope.error();
  // The unreadable includes leave the check successful; their only trace here is this flag.
  EXPECT_TRUE(scope->programs.at(0)->incomplete);
}

TEST(ScriptDiscovery, OverridesStandInForFiles) {
  TempTree tree;
  fs::path entry = tree.file("main.jl", "include(\"disk.jl\")\n");
  tree.file("unsaved.jl", "u = 1\n");
  // The override of `main.jl` replaces its disk text, so `disk.jl` is never reached. `new.jl`
  // exists only as an override, and `unsaved.jl` has none and comes from disk, so both sources mix
  // in one discovery.
  ScriptOverrides overrides{
      {entry, std::make_shared<const std::string>("include(\"unsaved.jl\")\ninclude(\"new.jl\")\n")},
      {tree / "new.jl", std::make_shared<const std::string>("n = 1\n")},
  };
  std::vector<fs::path> entries{entry};
  ScriptDiscovery discovery = discover_script_includes(entries, overrides);
  EXPECT_EQ(describe(discovery, tree), (std::vector<std::string>{"main.jl", "new.jl", "unsaved.jl"}));
  // Comparing shared pointers compares addresses: the result must hold the very string that was
  // passed in, not an equal copy.
  EXPECT_EQ(discovery.files.at(tree / "new.jl").text, overrides.at(tree / "new.jl"));
}

TEST(ScriptEntryPoints, AnUnreadableEntryPointFailsTheCheck) {
  TempTree tree;
  ASSERT_EQ(::mkfifo((tree / "pipe.jl").c_str(), 0644), 0);
  tree.file("ok.jl", "include(\"gone.jl\")\n");
  struct Case {
    std::string entry;
    std::string expected;  // empty: the check succeeds
  };
  const Case cases[] = {
      {"ok.jl", ""},
      {"gone.jl", "cannot read script entry point {}/gone.jl: No such file or directory"},
      {"pipe.jl", "cannot read script entry point {}/pipe.jl: not a regular file"},
      {"/dev/zero", "cannot read script entry point /dev/zero: not a regular file"},
  };
  for (const Case& c : cases) {
    // `ok.jl` always comes first and is readable, so the second entry decides the outcome. In the
    // first case both are `ok.jl`, and two programs are still expected: equal entry points are not
    // merged.
    std::vector<fs::path> entries{tree / "ok.jl", c.entry.starts_with('/') ? fs::path(c.entry) : tree / c.entry};
    Result<ProjectScope> scope = check_script_entry_points(entries);
    if (c.expected.empty()) {
      ASSERT_TRUE(scope) << scope.error();
      EXPECT_EQ(scope->programs.size(), 2u);
      EXPECT_TRUE(scope->programs[0]->incomplete);  // its include is missing
    } else {
      ASSERT_FALSE(scope) << c.entry;
      // The pattern is chosen at run time, hence `fmt::runtime`. The `/dev/zero` pattern has no
      // `{}`, and the unused root argument is then ignored.
      EXPECT_EQ(scope.error(), fmt::format(fmt::runtime(c.expected), tree.root().string())) << c.entry;
    }
  }
}

TEST(ScriptEntryPoints, ProjectScope) {
  TempTree tree;
  // `a.jl` is included once inside `M` and once at the top level, the second time through a folder
  // `sub` that is never created, so the path has to be normalised by its text alone.
  fs::path main = tree.file("main.jl", "module M\ninclude(\"a.jl\")\nend\ninclude(\"sub/../a.jl\")\n");
  tree.file("a.jl", "");
  fs::path other = tree.file("other.jl", "");
  std::vector<fs::path> entries{main};
  Result<ProjectScope> scope = check_script_entry_points(entries);
  ASSERT_TRUE(scope) << scope.error();
  ASSERT_FALSE(scope->programs.at(0)->incomplete);
  // One file can have several module paths; the empty one stands for the top level.
  EXPECT_EQ(scope->programs[0]->file_module_paths.at(tree / "a.jl"), (std::set<semantic::HostPath>{{}, {"M"}}));
  EXPECT_TRUE(path_in_project_scope(*scope, tree / "a.jl"));
  EXPECT_TRUE(path_in_project_scope(*scope, tree / "x/../main.jl"));
  EXPECT_FALSE(path_in_project_scope(*scope, other));

  scope->unrestricted = true;
  EXPECT_TRUE(path_in_project_scope(*scope, other));

  // With an include missing, the same `other.jl` that was outside the scope above now counts as
  // inside. A scope with no programs at all still contains nothing.
  tree.file("main.jl", "include(\"a.jl\")\ninclude(\"missing.jl\")\n");
  Result<ProjectScope> incomplete = check_script_entry_points(entries);
  ASSERT_TRUE(incomplete) << incomplete.error();
  EXPECT_TRUE(path_in_project_scope(*incomplete, other));
  EXPECT_FALSE(path_in_project_scope(ProjectScope{}, other));
}

}  // namespace
}  // namespace quelm::env
