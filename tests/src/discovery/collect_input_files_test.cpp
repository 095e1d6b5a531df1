/*
 * Checks how command line arguments become the list of Julia files to work on. Each test that
 * touches the disk builds a temporary tree that is also the working directory, so arguments and
 * results are short relative paths. The fixture's helpers wrap one call chain: filter compiles
 * exclude patterns, discover runs the collection, and found and error_text unpack its result as
 * paths or as the error message. The cases cover order and duplicates, extensions, exclude
 * patterns and ignore files, globs, links and failures.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/input_files.hpp"
#include "discovery/julia_file_name.hpp"
#include "support/temp_tree.hpp"
#include "support/unprivileged.hpp"

namespace fs = std::filesystem;
using namespace quelm;
using namespace quelm::discovery;
using quelm::testing::run_unprivileged;
using quelm::testing::ScopedEnvironment;
using quelm::testing::ScopedWorkingDirectory;
using quelm::testing::TempTree;

namespace {

using Paths = std::vector<std::string>;

// A tree to run discovery in, as the working directory, with the user's git
// configuration kept out of the way.
class Discovery : public ::testing::Test {
 protected:
  // Declared first because the members below are initialised from its root. Members are destroyed
  // in reverse, so the working directory object goes before the folder it points into.
  TempTree tree;
  ScopedWorkingDirectory cwd{tree.root()};
  // A home folder that is never created, together with no XDG_CONFIG_HOME, leaves git's per-user
  // ignore file nowhere to be found, so the machine's own settings cannot change a result.
  ScopedEnvironment home{"HOME", tree.root().string() + "/no-home"};
  ScopedEnvironment xdg{"XDG_CONFIG_HOME", std::nullopt};

  static ExcludeFilter filter(std::vector<std::string> patterns, bool force_exclude = false,
                              const fs::path& root = "") {
    // The current folder is read at the time of the call. A test that moves into a subfolder has
    // to do so before it builds its filter.
    auto built = build_exclude_filter(patterns, root, fs::current_path(), force_exclude);
    // The streamed message is evaluated only when the expectation fails, so error() is not touched
    // on a result that holds a value.
    EXPECT_TRUE(built) << fmt_exclude_pattern_error(built.error());
    return built ? std::move(*built) : ExcludeFilter{};
  }

  static Expected<std::vector<InputFile>, DiscoveryError> discover(const Paths& arguments,
                                                                   const ExcludeFilter& exclude = {}) {
    std::vector<fs::path> paths(arguments.begin(), arguments.end());
    return collect_input_files(paths, exclude);
  }

  static Paths found(const Paths& arguments, const ExcludeFilter& exclude = {}) {
    auto files = discover(arguments, exclude);
    // A failed discovery is reported here and gives an empty list, so a test that expects no files
    // still fails when the cause was an error.
    EXPECT_TRUE(files) << fmt_discovery_error(files.error());
    Paths result;
    if (files)
      for (const InputFile& file : *files) result.push_back(file.path.string());
    return result;
  }

  static std::string error_text(const Paths& arguments, const ExcludeFilter& exclude = {}) {
    auto files = discover(arguments, exclude);
    EXPECT_FALSE(files);
    return files ? std::string() : fmt_discovery_error(files.error());
  }
};

TEST_F(Discovery, ListsAFolderAndAFileInsideItOnce) {
  tree.file("src/a.jl");
  tree.file("src/b.jl");
  EXPECT_EQ(found({"src", "src/a.jl"}), (Paths{"src/a.jl", "src/b.jl"}));
}

TEST_F(Discovery, MergesAndSortsAllArgumentsComponentByComponent) {
  // A plain string sort would put `a-b/y.jl` first, since `-` is 0x2D and `/` is 0x2F. Compared by
  // component, `a` is a prefix of `a-b` and comes before it.
  tree.file("b/x.jl");
  tree.file("a-b/y.jl");
  tree.file("a/b/z.jl");
  tree.file("a/c.jl");
  EXPECT_EQ(found({"b", "a-b", "a"}), (Paths{"a/b/z.jl", "a/c.jl", "a-b/y.jl", "b/x.jl"}));
}

TEST_F(Discovery, ListsOneFileNamedUnderSeveralSpellingsOnce) {
  tree.file("a.jl");
  tree.link("a.jl", "link.jl");
  EXPECT_EQ(found({"a.jl", "./a.jl", "."}), (Paths{"a.jl"}));
  // A link and its target are one file too: the first spelling stays.
  EXPECT_EQ(found({"link.jl", "a.jl"}), (Paths{"link.jl"}));
  // The walk of `.` skips the link and yields `./a.jl`. The link named afterwards leads to that
  // same file and is dropped.
  EXPECT_EQ(found({".", "link.jl"}), (Paths{"./a.jl"}));
}

TEST_F(Discovery, AcceptsJuliaExtensionsInAnyCase) {
  for (const char* name : {"A.JL", "b.Jl", ".hidden.jl", "x..jl"}) EXPECT_TRUE(has_julia_extension(name)) << name;
  // `.jl` alone is a hidden file without an extension, unlike `.hidden.jl`, and the dot at the end
  // of `e.jl.` leaves an empty extension.
  for (const char* name : {"c.jlx", "d", ".jl", "e.jl.", "f.j"}) EXPECT_FALSE(has_julia_extension(name)) << name;

  tree.file("A.JL");
  tree.file("c.jlx");
  tree.file("walk/B.jL");
  tree.file("walk/c.jlx");
  EXPECT_EQ(found({"A.JL", "walk"}), (Paths{"A.JL", "walk/B.jL"}));
  // The same kind of file is passed over in silence during the walk above, but is an error when
  // the user names it.
  EXPECT_EQ(error_text({"c.jlx"}), "not a Julia (.jl) file: c.jlx");
}

TEST_F(Discovery, ExcludesWalkedEntriesButNotNamedFilesUnlessForced) {
  tree.file("gen/x.jl");
  tree.file("src/a.jl");
  EXPECT_EQ(found({"."}, filter({"gen/"})), (Paths{"./src/a.jl"}));
  EXPECT_EQ(found({"gen/x.jl"}, filter({"gen/"})), (Paths{"gen/x.jl"}));
  EXPECT_EQ(found({"gen/x.jl"}, filter({"gen/"}, true)), Paths{});
  // A folder named on the command line is walked even when a pattern names it.
  EXPECT_EQ(found({"gen"}, filter({"gen/"})), (Paths{"gen/x.jl"}));
}

TEST_F(Discovery, LetsALaterNegatedPatternReinclude) {
  tree.file("gen/keep.jl");
  tree.file("gen/x.jl");
  tree.file("a.gen.jl");
  tree.file("keep.gen.jl");
  EXPECT_EQ(found({"."}, filter({"*.gen.jl", "gen/*", "!keep.gen.jl", "!gen/keep.jl"})),
            (Paths{"./gen/keep.jl", "./keep.gen.jl"}));
  // An excluded folder is not entered, so nothing inside it comes back in a
  // walk; a file named under --force-exclude is judged by its own path first.
  ExcludeFilter folder_excluded = filter({"gen/", "!gen/keep.jl"}, true);
  EXPECT_EQ(found({"."}, folder_excluded), (Paths{"./a.gen.jl", "./keep.gen.jl"}));
  // keep.jl matches the negated pattern by its own path and stays. x.jl matches no pattern itself
  // and falls to the exclusion of its folder.
  EXPECT_EQ(found({"gen/keep.jl", "gen/x.jl"}, folder_excluded), (Paths{"gen/keep.jl"}));
}

TEST_F(Discovery, SkipsAnExcludedNonJuliaFileSilentlyUnderForceExclude) {
  tree.file("notes.txt");
  // Exclusion is judged before the extension. With a pattern that does not match, the same
  // argument gets as far as the extension check and fails there.
  EXPECT_EQ(found({"notes.txt"}, filter({"notes.txt"}, true)), Paths{});
  EXPECT_EQ(error_text({"notes.txt"}, filter({"other"}, true)), "not a Julia (.jl) file: notes.txt");
}

TEST_F(Discovery, RootsExclusionPatternsAtTheConfigurationFolder) {
  tree.file("src/gen/x.jl");
  tree.file("src/a.jl");
  tree.file("gen/y.jl");
  // From a subfolder, with the configuration one level up ("--config ../quelm.toml").
  ScopedWorkingDirectory in_src(tree / "src");
  ExcludeFilter anchored = filter({"/src/gen/", "/gen/"}, true, "..");
  EXPECT_EQ(found({"."}, anchored), (Paths{"./a.jl"}));
  // Both names are taken relative to the root one level up, as `src/gen/x.jl` and `gen/y.jl`, and
  // each then matches one of the anchored patterns.
  EXPECT_EQ(found({"gen/x.jl", "../gen/y.jl"}, anchored), Paths{});
  // A file outside the root is never excluded as a named file.
  ExcludeFilter rooted_here = filter({"*.jl"}, true);
  EXPECT_EQ(found({"../gen/y.jl"}, rooted_here), (Paths{"../gen/y.jl"}));
}

TEST_F(Discovery, FindsHiddenFilesAndHonoursRepositoryIgnoreFiles) {
  // An empty .git folder makes the tree a repository, so that its .gitignore applies. `build/` has
  // no leading slash and therefore matches at both depths.
  tree.folder(".git");
  tree.file(".gitignore", "build/\n");
  tree.file(".hidden.jl");
  tree.file("build/out.jl");
  tree.file("src/build/deep.jl");
  tree.file("src/a.jl");
  EXPECT_EQ(found({"."}), (Paths{"./.hidden.jl", "./src/a.jl"}));
  EXPECT_EQ(found({"."}, filter({".hidden.jl"})), (Paths{"./src/a.jl"}));
}

TEST_F(Discovery, WalksGlobsFromTheirLeadingFolders) {
  tree.file("a.jl");
  tree.file("sub/a.jl");
  tree.file("src/b.jl");
  tree.file("src/x/c.jl");
  tree.file("src/notes.txt");
  EXPECT_EQ(found({"*.jl"}), (Paths{"./a.jl"}));
  EXPECT_EQ(found({"./*.jl"}), (Paths{"./a.jl"}));
  EXPECT_EQ(found({"src/*.jl"}), (Paths{"src/b.jl"}));
  EXPECT_EQ(found({"./src/*.jl"}), (Paths{"./src/b.jl"}));
  EXPECT_EQ(found({"src/**/*.jl"}), (Paths{"src/b.jl", "src/x/c.jl"}));
  // `*` stays within one path component, so `src/x/c.jl` is not found, and `notes.txt` matches the
  // glob but is dropped without an error.
  EXPECT_EQ(found({"src/*"}), (Paths{"src/b.jl"}));
  // The first component already holds a glob, so no plain leading folder is left and the walk
  // starts at the working directory. That is why the results begin with `./`.
  EXPECT_EQ(found({"{sub,src/x}/*.jl"}), (Paths{"./src/x/c.jl", "./sub/a.jl"}));
  EXPECT_EQ(found({(tree.root() / "src/*.jl").string()}), (Paths{(tree / "src/b.jl").string()}));
  // Globs that find nothing, also from a folder that does not exist.
  EXPECT_EQ(found({"missing*.jl", "nothing/*.jl", "a.jl/*.jl"}), Paths{});
}

TEST_F(Discovery, SkipsLinksInWalksButTakesThemWhenNamed) {
  tree.file("real/a.jl");
  // Link targets are relative to the folder that holds the link, hence the `../` from inside
  // walked.
  tree.link("../real/a.jl", "walked/link.jl");
  tree.link("../real", "walked/folder-link");
  EXPECT_EQ(found({"walked"}), Paths{});
  EXPECT_EQ(found({"walked/link.jl"}), (Paths{"walked/link.jl"}));
  EXPECT_EQ(found({"walked/folder-link"}), (Paths{"walked/folder-link/a.jl"}));
}

TEST_F(Discovery, PrunesFoldersThatADirectoryOnlyPatternNames) {
  tree.file("lib.jl/inner.jl");  // a folder with a Julia-looking name
  tree.file("sub/lib.jl");       // a file of that name
  EXPECT_EQ(found({"."}, filter({"lib.jl/"})), (Paths{"./sub/lib.jl"}));
}

TEST_F(Discovery, ReportsMissingPathsAndInvalidGlobs) {
  EXPECT_EQ(error_text({"missing.jl"}), "failed to walk missing.jl: path does not exist");
  EXPECT_EQ(error_text({"src/[.jl"}), "invalid glob pattern `src/[.jl`: unclosed character class; missing ']'");
  // The first error ends discovery, in argument order.
  tree.file("notes.txt");
  // Both arguments are bad, and the message is about the first one.
  EXPECT_EQ(error_text({"notes.txt", "missing.jl"}), "not a Julia (.jl) file: notes.txt");
  // The byte 0xFF is not valid UTF-8. The argument is reported as a missing path in spite of its
  // `*`, and the message shows U+FFFD, the bytes EF BF BD, in place of that byte.
  EXPECT_EQ(error_text({"\xFF*.jl"}), "failed to walk \xEF\xBF\xBD*.jl: path does not exist");
}

TEST_F(Discovery, ReportsAWalkFailureAgainstTheWalkedFolder) {
  ::chmod(tree.root().c_str(), 0755);
  fs::path locked = tree.folder("src/locked");
  ::chmod(locked.c_str(), 0);
  ExcludeFilter pruning = filter({"locked/"});
  // Root ignores permission bits, so the walks must run as another user; the root folder's mode
  // was opened up above to let that user in. One string comes back, so the three outcomes are
  // joined by line feeds.
  Result<std::string> seen = run_unprivileged([&] {
    auto pruned = discover({"src"}, pruning);
    return error_text({"src"}) + "\n" + error_text({"src/**/*.jl"}) + "\n" +
           (pruned ? "pruned" : fmt_discovery_error(pruned.error()));
  });
  ::chmod(locked.c_str(), 0755);
  // The locked folder already has its mode back at this point, ahead of a skip that leaves the
  // test, so that the tree can be cleaned up.
  if (!seen) GTEST_SKIP() << seen.error();
  // An excluded folder is never opened.
  EXPECT_EQ(*seen,
            "failed to walk src: failed to read src/locked: Permission denied\n"
            "failed to walk src: failed to read src/locked: Permission denied\n"
            "pruned");
}

TEST_F(Discovery, RefusesAMalformedExcludePatternBeforeAnyFileIsTouched) {
  std::vector<std::string> patterns = {"gen/", "src/["};
  // Called directly, because the filter helper would record the expected error as a test failure.
  // The valid first pattern shows that the message names the faulty one.
  auto built = build_exclude_filter(patterns, "", fs::current_path(), false);
  ASSERT_FALSE(built);
  EXPECT_EQ(fmt_exclude_pattern_error(built.error()),
            "invalid exclude pattern `src/[`: unclosed character class; missing ']'");
}

TEST_F(Discovery, TreatsPatternsThatAreOnlyCommentsAsExcludingNothing) {
  tree.file("a.jl");
  ExcludeFilter comments = filter({"# nothing", ""}, true);
  // A list of patterns that all come to nothing still yields a matcher, one that matches no file.
  // An empty list, as in the last line, yields none.
  ASSERT_TRUE(comments.matcher);
  EXPECT_EQ(found({"a.jl", "."}, comments), (Paths{"a.jl"}));
  EXPECT_FALSE(filter({}).matcher);
}

}  // namespace
