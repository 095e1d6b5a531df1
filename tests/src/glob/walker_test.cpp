/*
 * Walks temporary folder trees on disk and checks which entries reach the callback and under what
 * paths. Each test fills its own tree first, so no state passes from one test to the next. A
 * shared helper runs the walk, splits files from symbolic links and sorts both, which leaves the
 * expected lists independent of the order in which folders are read. Tests that need the unsorted
 * callback values or the error text call the walk directly.
 */
#include "glob/walker.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"
#include "support/unprivileged.hpp"

using namespace quelm::glob;
using quelm::Result;
using quelm::testing::run_unprivileged;
using quelm::testing::TempTree;

namespace {

// Entries of other types, such as folders, are dropped, so a folder shows up here only through the
// files and links below it.
struct Walked {
  std::vector<std::string> files;     // relative paths, sorted
  std::vector<std::string> symlinks;  // relative paths, sorted
};

// By default the filter keeps every entry and no options are set. Sorting is by bytes, so names
// that begin with "." come before letters in the expected lists. A failed walk records a test
// failure but still returns what was collected up to then.
Walked walk(
    const std::filesystem::path& folder, const WalkOptions& options = {},
    const EntryFilter& keep = [](const WalkEntry&) { return true; }) {
  Walked walked;
  auto result = walk_folder(folder.string(), options, keep, [&](const WalkEntry& entry) {
    if (entry.type == EntryType::File) walked.files.emplace_back(entry.relative_path);
    if (entry.type == EntryType::Symlink) walked.symlinks.emplace_back(entry.relative_path);
  });
  EXPECT_TRUE(result) << result.error();
  std::sort(walked.files.begin(), walked.files.end());
  std::sort(walked.symlinks.begin(), walked.symlinks.end());
  return walked;
}

using Files = std::vector<std::string>;

}  // namespace

TEST(Walker, FindsHiddenEntriesAndReportsPathsUnderTheFolderAsGiven) {
  TempTree tree;
  tree.file("a.jl");
  tree.file(".hidden.jl");
  tree.file(".dir/b.jl");
  EXPECT_EQ(walk(tree.root()).files, (Files{".dir/b.jl", ".hidden.jl", "a.jl"}));

  std::vector<std::string> paths;
  // The folder is given with a trailing slash, yet the expected path has a single slash before
  // b.jl: joining must not add a second one.
  auto result = walk_folder((tree.root() / ".dir").string() + "/", {}, [](const WalkEntry&) { return true; },
                            [&](const WalkEntry& entry) { paths.emplace_back(entry.path); });
  ASSERT_TRUE(result);
  EXPECT_EQ(paths, (Files{(tree.root() / ".dir/b.jl").string()}));
}

TEST(Walker, HonoursGitignoreOnlyInsideRepositories) {
  TempTree tree;
  tree.file("plain/.gitignore", "build/\n");
  tree.file("plain/build/out.jl");
  tree.folder("git/.git");
  tree.file("git/.gitignore", "build/\n");
  tree.file("git/build/out.jl");
  tree.file("git/src/build/deep.jl");
  tree.file("git/src/a.jl");
  tree.folder("jj/.jj");
  tree.file("jj/.gitignore", "*.jl\n");
  tree.file("jj/a.jl");
  EXPECT_EQ(walk(tree / "plain").files, (Files{".gitignore", "build/out.jl"}));
  EXPECT_EQ(walk(tree / "git").files, (Files{".gitignore", "src/a.jl"}));
  EXPECT_EQ(walk(tree / "jj").files, (Files{".gitignore"}));
}

// The walk starts in src, but the pattern lies one folder higher, so ignore files of parent
// folders must be read too. No repository marker exists here.
TEST(Walker, HonoursIgnoreFilesEverywhereAndAboveTheWalkedFolder) {
  TempTree tree;
  tree.file(".ignore", "gen/\n");
  tree.file("src/gen/x.jl");
  tree.file("src/a.jl");
  EXPECT_EQ(walk(tree / "src").files, (Files{"a.jl"}));
}

// From weakest to strongest: info/exclude, the outer .gitignore, a nearer .gitignore, then
// .ignore. For x.tmp.jl, info/exclude drops it, "*.jl" drops it again and the later "!*.tmp.jl"
// brings it back. The .git folder gets no special treatment, so its exclude file is in the result.
TEST(Walker, AppliesGitPrecedence) {
  TempTree tree;
  tree.folder(".git/info");
  tree.file(".git/info/exclude", "*.tmp.jl\nlocal.jl\n");
  tree.file(".gitignore", "*.jl\n!*.tmp.jl\n");
  tree.file("top.jl");
  tree.file("x.tmp.jl");  // .gitignore re-includes it over info/exclude
  tree.file("sub/.gitignore", "!keep.jl\n");
  tree.file("sub/keep.jl");  // the nearer .gitignore wins
  tree.file("sub/drop.jl");
  tree.file("other/.ignore", "!gen.jl\n");
  tree.file("other/gen.jl");  // .ignore wins over .gitignore
  EXPECT_EQ(walk(tree.root()).files, (Files{".git/info/exclude", ".gitignore", "other/.ignore", "other/gen.jl",
                                            "sub/.gitignore", "sub/keep.jl", "x.tmp.jl"}));
}

// Starting in inner, the outer "*.jl" must not reach a.jl, because inner's own .git ends the
// upward search. Starting in outer, the same rule drops b.jl but still stops at inner.
TEST(Walker, StopsGitignoreLookupsAtTheNearestRepositoryRoot) {
  TempTree tree;
  tree.folder("outer/.git");
  tree.file("outer/.gitignore", "*.jl\n");
  tree.folder("outer/inner/.git");
  tree.file("outer/inner/a.jl");
  tree.file("outer/b.jl");
  EXPECT_EQ(walk(tree / "outer/inner").files, (Files{"a.jl"}));
  // Walking the outer repository, the inner one is its own repository too.
  EXPECT_EQ(walk(tree / "outer").files, (Files{".gitignore", "inner/a.jl"}));
}

// The path is followed in two steps: repo/.git points to gitdirs/work relative to repo, and
// commondir there points to ../main relative to work. The info/exclude that applies is the one in
// gitdirs/main, which hides secret.jl.
TEST(Walker, ReadsInfoExcludeThroughAGitFile) {
  TempTree tree;
  tree.file("gitdirs/main/info/exclude", "secret.jl\n");
  tree.file("gitdirs/work/commondir", "../main\n");
  tree.file("repo/.git", "gitdir: ../gitdirs/work\n");
  tree.file("repo/secret.jl");
  tree.file("repo/a.jl");
  EXPECT_EQ(walk(tree / "repo").files, (Files{".git", "a.jl"}));
}

TEST(Walker, AppliesTheGlobalExcludesFileInsideRepositoriesOnly) {
  TempTree tree;
  std::string global = tree.file("global-ignore", "*.swp.jl\n").string();
  tree.folder("repo/.git");
  tree.file("repo/x.swp.jl");
  tree.file("plain/x.swp.jl");
  WalkOptions options{global};
  EXPECT_EQ(walk(tree / "repo", options).files, Files{});
  EXPECT_EQ(walk(tree / "plain", options).files, (Files{"x.swp.jl"}));
}

TEST(Walker, DoesNotFollowSymbolicLinks) {
  TempTree tree;
  tree.file("real/a.jl");
  tree.link("real/a.jl", "walked/link.jl");
  tree.link("../real", "walked/dir-link");
  Walked walked = walk(tree / "walked");
  EXPECT_EQ(walked.files, Files{});
  EXPECT_EQ(walked.symlinks, (Files{"dir-link", "link.jl"}));
  // The walked folder itself may be a link.
  EXPECT_EQ(walk(tree / "walked/dir-link").files, (Files{"a.jl"}));
}

// The filter refuses only "skip" itself and would accept "skip/b.jl". That b.jl is absent shows
// that a refused folder is not entered at all.
TEST(Walker, PrunesFoldersThatPatternsOrTheFilterLeaveOut) {
  TempTree tree;
  tree.file(".ignore", "out/\n");
  tree.file("out/a.jl");  // a folder named out: pruned
  tree.file("sub/out");   // a file named out: kept
  tree.file("skip/b.jl");
  tree.file("keep/c.jl");
  auto keep = [](const WalkEntry& entry) { return entry.relative_path != "skip"; };
  EXPECT_EQ(walk(tree.root(), {}, keep).files, (Files{".ignore", "keep/c.jl", "sub/out"}));
}

TEST(Walker, WalksVeryDeepTreesIteratively) {
  TempTree tree;
  std::string relative;
  for (int i = 0; i < 1500; ++i) relative += "d/";
  // Builds the chain of 1,500 folders first, so the file can then be placed at its bottom, 3,000
  // characters below the root.
  tree.deep_folder("d", 1500);
  tree.file(relative + "deep.jl");
  EXPECT_EQ(walk(tree.root()).files, (Files{relative + "deep.jl"}));
}

TEST(Walker, ReportsFoldersAndIgnoreFilesThatCannotBeRead) {
  TempTree tree;
  ::chmod(tree.root().c_str(), 0755);
  std::filesystem::path locked = tree.folder("locked");
  tree.file("other/.ignore");
  ::chmod(locked.c_str(), 0);
  ::chmod((tree / "other/.ignore").c_str(), 0);
  // The walk runs without privileges because a superuser may read regardless of permission bits,
  // and neither mode 0 would then cause an error.
  Result<std::string> error = run_unprivileged([&] {
    auto ignore_all = [](const WalkEntry&) {};
    auto keep = [](const WalkEntry&) { return true; };
    auto result = walk_folder(tree.root().string(), {}, keep, ignore_all);
    // A walk that succeeds returns a text that matches neither expected message, so it fails the
    // check below.
    return result ? std::string("(no error)") : result.error();
  });
  ::chmod(locked.c_str(), 0755);
  // Skips when the unprivileged run could not take place. The folder's mode is restored before
  // this line, since a skip leaves the test at once.
  if (!error) GTEST_SKIP() << error.error();
  // Either unreadable entry may be met first, as the order of the walk is not fixed, so both
  // messages are accepted.
  bool names_one = *error == "failed to read " + locked.string() + ": Permission denied" ||
                   *error == "failed to read " + (tree / "other/.ignore").string() + ": Permission denied";
  EXPECT_TRUE(names_one) << *error;
}
