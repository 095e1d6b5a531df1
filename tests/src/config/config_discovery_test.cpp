// Which configuration file a run works from: --no-config, --config, the
// upward search that stops at a repository's root, QUELM_CONFIG and the user
// folders, over temporary folder trees.

#include "config/config_discovery.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "config/user_config_file.hpp"
#include "support/temp_tree.hpp"

namespace fs = std::filesystem;
using namespace quelm;
using namespace quelm::config;
using quelm::testing::ScopedEnvironment;
using quelm::testing::TempTree;

namespace {

// Gives each test its own folder tree and an environment in which no configuration is named: the
// three variables start unset and HOME points into the tree. Settings on the machine that runs the
// tests therefore cannot decide a result. Tests add files and variables, call discover, and pass
// what it returns to one of the two expect helpers.
class ConfigDiscovery : public ::testing::Test {
 protected:
  // A file that reads: only its line width tells it apart.
  static std::string config_with_width(uint32_t width) {
    return "[format]\nline-width = " + std::to_string(width) + "\n";
  }

  // Takes the start folder first, unlike discover_config, so that a test of the plain search can
  // leave out both command-line options.
  Expected<DiscoveredConfig, ConfigError> discover(const fs::path& start,
                                                   const std::optional<fs::path>& explicit_path = std::nullopt,
                                                   bool no_config = false) {
    return discover_config(explicit_path, no_config, start);
  }

  // The line width of the settings found, with their source.
  void expect_found(const Expected<DiscoveredConfig, ConfigError>& found, ConfigSourceKind kind, const fs::path& path,
                    uint32_t width) {
    // A failed ASSERT returns from this helper only, not from the test that called it. It has to
    // come first, as the next lines dereference the result.
    ASSERT_TRUE(found) << config_error_text(found.error());
    EXPECT_EQ(found->source, (ConfigSource{kind, path}));
    EXPECT_EQ(found->settings.format.line_width, width);
  }

  // Checks the source as well as the settings: a file whose values happened to equal the defaults
  // would still show up as a source.
  void expect_defaults(const Expected<DiscoveredConfig, ConfigError>& found) {
    ASSERT_TRUE(found) << config_error_text(found.error());
    EXPECT_EQ(found->source, ConfigSource{});
    EXPECT_EQ(found->settings, built_in_settings());
  }

  // Must stay above `home`: members are initialised in the order of declaration, and that one's
  // initialiser uses the tree. It is also destroyed after them.
  TempTree tree;
  ScopedEnvironment quelm_config{"QUELM_CONFIG", std::nullopt};
  ScopedEnvironment xdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnvironment app_data{"APPDATA", std::nullopt};
  ScopedEnvironment home{"HOME", (tree / "home").string()};
};

TEST_F(ConfigDiscovery, TheRepositoryRootsFileIsFoundFromBelow) {
  tree.folder("repo/.git");
  fs::path file = tree.file("repo/quelm.toml", config_with_width(100));
  fs::path start = tree.folder("repo/src/deep");
  // Neither deep nor src holds a file yet, so the search climbs two folders to reach the width of
  // 100.
  expect_found(discover(start), ConfigSourceKind::Project, file, 100);
  // The nearest file wins.
  fs::path nearer = tree.file("repo/src/quelm.toml", config_with_width(101));
  expect_found(discover(start), ConfigSourceKind::Project, nearer, 101);
  // The start is repo itself, so the file with 101 now lies below it and must not win. Paths
  // compare element by element, so the reported one must come back without the dots.
  expect_found(discover(tree / "repo/src/deep/../.."), ConfigSourceKind::Project, file, 100);
}

TEST_F(ConfigDiscovery, NothingAboveTheRepositoryRootIsRead) {
  tree.file("quelm.toml", config_with_width(100));
  tree.folder("repo/.git");
  // Going on past repo would find the width of 100 in the folder above. The home folder has no
  // file either, which leaves the defaults.
  expect_defaults(discover(tree.folder("repo/src")));
  // A `.git` file, as in a linked work tree, stops the search too.
  tree.file("linked/.git", "gitdir: ../repo/.git/worktrees/linked\n");
  expect_defaults(discover(tree.folder("linked/src")));
  // So does a `.git` link that leads nowhere.
  tree.link("missing", "dangling/.git");
  // An existence check that follows links would see no `.git` here and climb on to the file with
  // 100.
  expect_defaults(discover(tree.folder("dangling")));
  // Then QUELM_CONFIG applies.
  fs::path environment_file = tree.file("env.toml", config_with_width(102));
  ScopedEnvironment set{"QUELM_CONFIG", environment_file.string()};
  // Same start as in the first case: the variable is consulted once the search has stopped without
  // a file.
  expect_found(discover(tree / "repo/src"), ConfigSourceKind::Environment, environment_file, 102);
}

TEST_F(ConfigDiscovery, OutsideARepositoryTheSearchGoesUp) {
  fs::path file = tree.file("quelm.toml", config_with_width(100));
  expect_found(discover(tree.folder("a/b/c")), ConfigSourceKind::Project, file, 100);
  // A folder named quelm.toml is no candidate.
  tree.folder("a/b/quelm.toml");
  // Accepting the nearer folder by its name alone would end in a read error instead of the file
  // further up.
  expect_found(discover(tree / "a/b/c"), ConfigSourceKind::Project, file, 100);
}

TEST_F(ConfigDiscovery, AProjectFileWinsOverQuelmConfig) {
  tree.folder("repo/.git");
  fs::path file = tree.file("repo/quelm.toml", config_with_width(100));
  // The variable names a valid file with its own width, so a wrong order would show as 102 rather
  // than as an error.
  ScopedEnvironment set{"QUELM_CONFIG", tree.file("env.toml", config_with_width(102)).string()};
  expect_found(discover(tree / "repo"), ConfigSourceKind::Project, file, 100);
}

TEST_F(ConfigDiscovery, QuelmConfigIsUsedAsGivenWithoutFallBack) {
  tree.folder("repo/.git");
  tree.file("home/.config/quelm/quelm.toml", config_with_width(103));
  {
    // The user file with 103 is there to be found by mistake: a variable that names a missing file
    // must give an error, not move on to the next source. The error repeats the relative name as
    // it was given.
    ScopedEnvironment set{"QUELM_CONFIG", "missing.toml"};
    Expected<DiscoveredConfig, ConfigError> found = discover(tree / "repo");
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().kind, ConfigErrorKind::Read);
    EXPECT_EQ(config_error_text(found.error()), "failed to read missing.toml: No such file or directory");
  }
  // Set to the empty text, it counts as unset: the user file applies.
  ScopedEnvironment empty{"QUELM_CONFIG", ""};
  expect_found(discover(tree / "repo"), ConfigSourceKind::User, tree / "home/.config/quelm/quelm.toml", 103);
}

TEST_F(ConfigDiscovery, UserFoldersInTheirOrder) {
  tree.folder("repo/.git");
  fs::path start = tree / "repo";
  fs::path in_home = tree.file("home/.config/quelm/quelm.toml", config_with_width(103));
  // With the other two variables unset, HOME's .config folder is the one that supplies the file.
  expect_found(discover(start), ConfigSourceKind::User, in_home, 103);

  // An XDG folder without the file: APPDATA comes next, then HOME.
  ScopedEnvironment set_xdg{"XDG_CONFIG_HOME", tree.folder("xdg").string()};
  expect_found(discover(start), ConfigSourceKind::User, in_home, 103);
  ScopedEnvironment set_app_data{"APPDATA", tree.folder("appdata").string()};
  tree.folder("appdata/quelm/quelm.toml");  // a folder: not a candidate
  expect_found(discover(start), ConfigSourceKind::User, in_home, 103);
  // The folder has to go before a file of the same name can be written; fs::remove succeeds
  // because it is empty.
  fs::remove(tree / "appdata/quelm/quelm.toml");
  fs::path in_app_data = tree.file("appdata/quelm/quelm.toml", config_with_width(104));
  // From here the files pile up instead of replacing one another: 104 wins while 103 still exists,
  // then 105 wins over both.
  expect_found(discover(start), ConfigSourceKind::User, in_app_data, 104);
  fs::path in_xdg = tree.file("xdg/quelm/quelm.toml", config_with_width(105));
  expect_found(discover(start), ConfigSourceKind::User, in_xdg, 105);

  EXPECT_EQ(user_config_candidates(), (std::vector<fs::path>{in_xdg, in_app_data, in_home}));
}

TEST_F(ConfigDiscovery, WithoutAppDataTheRoamingFolderStandsInForIt) {
  ScopedEnvironment set_xdg{"XDG_CONFIG_HOME", (tree / "xdg").string()};
  // None of these files exist, so the list is built from the variables without looking at the
  // disk. With APPDATA unset the second place repeats the first, and the duplicate stays in the
  // list.
  EXPECT_EQ(user_config_candidates(),
            (std::vector<fs::path>{tree / "xdg/quelm/quelm.toml", tree / "xdg/quelm/quelm.toml",
                                   tree / "home/.config/quelm/quelm.toml"}));
  // An empty value counts as unset, so both of the first two places fall back to .config under
  // HOME.
  ScopedEnvironment empty_xdg{"XDG_CONFIG_HOME", ""};
  EXPECT_EQ(user_config_candidates(),
            (std::vector<fs::path>{tree / "home/.config/quelm/quelm.toml", tree / "home/.config/quelm/quelm.toml"}));
}

TEST_F(ConfigDiscovery, NoConfigIgnoresEveryFile) {
  tree.folder("repo/.git");
  tree.file("repo/quelm.toml", "this is not TOML");
  ScopedEnvironment set{"QUELM_CONFIG", (tree / "missing.toml").string()};
  // Reading any of the three would fail: the project file is not TOML, and the variable and the
  // explicit path name a missing file. Getting the defaults shows that the flag also wins over an
  // explicit path.
  expect_defaults(discover(tree / "repo", tree / "missing.toml", true));
}

TEST_F(ConfigDiscovery, AnExplicitFileIsUsedWithoutFallBack) {
  tree.folder("repo/.git");
  tree.file("repo/quelm.toml", config_with_width(100));
  fs::path explicit_file = tree.file("other.toml", config_with_width(106));
  expect_found(discover(tree / "repo", explicit_file), ConfigSourceKind::Explicit, explicit_file, 106);

  // The valid project file with 100 must not stand in for the missing one, and the message keeps
  // the relative name.
  Expected<DiscoveredConfig, ConfigError> missing = discover(tree / "repo", fs::path("nope.toml"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ConfigErrorKind::Read);
  EXPECT_EQ(config_error_text(missing.error()), "failed to read nope.toml: No such file or directory");

  // The folder exists, so the reason differs from that of a missing file.
  Expected<DiscoveredConfig, ConfigError> folder = discover(tree / "repo", tree / "repo");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message, "not a regular file");
}

TEST_F(ConfigDiscovery, ABrokenFileEndsDiscovery) {
  // A valid file above the broken one is not tried.
  tree.file("quelm.toml", config_with_width(100));
  fs::path broken = tree.file("a/quelm.toml", "[format]\nline-width = \"wide\"\n");
  Expected<DiscoveredConfig, ConfigError> found = discover(tree.folder("a/b"));
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().kind, ConfigErrorKind::Parse);
  EXPECT_EQ(found.error().path, broken);
  // The position counts from 1: `line-width = ` takes 13 columns, so the value starts at column
  // 14. The six carets cover the four letters and both quotes.
  EXPECT_EQ(config_error_text(found.error()), "failed to parse " + broken.string() +
                                                  ": TOML error at line 2, column 14\n"
                                                  "  |\n"
                                                  "2 | line-width = \"wide\"\n"
                                                  "  |              ^^^^^^\n"
                                                  "invalid type: string \"wide\", expected u32");

  // Syntax errors are the TOML reader's, with its position.
  tree.file("a/quelm.toml", "[format\n");
  found = discover(tree / "a/b");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().kind, ConfigErrorKind::Parse);
  // Only the start is compared, which leaves the reader free in the wording of the rest.
  EXPECT_TRUE(found.error().message.starts_with("TOML error at line 1")) << found.error().message;

  tree.file("a/quelm.toml", "x = \"\xff\"\n");
  found = discover(tree / "a/b");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().kind, ConfigErrorKind::Read);
  // The offset counts from 0: `x = "` fills bytes 0 to 4, so the bad byte is number 5. The
  // encoding counts as part of reading, hence Read and not Parse as for the two errors above.
  EXPECT_EQ(found.error().message, "invalid UTF-8 at byte 5");
}

// A FIFO would block a plain read until a writer came, and /dev/zero would
// be read until memory ran out: whether named by --config or by
// QUELM_CONFIG, anything but a regular file is refused at once as a read
// error, a folder too.
TEST_F(ConfigDiscovery, OnlyARegularFileIsRead) {
  // Nothing ever opens this FIFO for writing, so a blocking open would hang the test instead of
  // failing it.
  fs::path fifo = tree / "config.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::path start = tree.folder("start");
  for (const fs::path& named : {fifo, fs::path("/dev/zero"), tree.folder("a-folder")}) {
    Expected<DiscoveredConfig, ConfigError> explicitly = discover_config(named, false, start);
    ScopedEnvironment variable{"QUELM_CONFIG", named.string()};
    // The search from the start folder has to come up empty for the variable to be reached, so
    // this test puts no quelm.toml in the tree.
    Expected<DiscoveredConfig, ConfigError> from_environment = discover_config(std::nullopt, false, start);
    // Both routes must give the same kind, path and message; pointers let one loop check the two
    // results without copying them.
    for (const auto* found : {&explicitly, &from_environment}) {
      ASSERT_FALSE(*found) << named;
      EXPECT_EQ(found->error().kind, ConfigErrorKind::Read);
      EXPECT_EQ(found->error().path, named);
      EXPECT_EQ(found->error().message, "not a regular file");
    }
  }
  // A regular file still loads.
  fs::path file = tree.file("env.toml", config_with_width(77));
  ScopedEnvironment variable{"QUELM_CONFIG", file.string()};
  expect_found(discover_config(std::nullopt, false, start), ConfigSourceKind::Environment, file, 77);
}

TEST_F(ConfigDiscovery, LoadingKeepsTheWarnings) {
  // Both spellings of one key are given with different values: the 100 of the current spelling is
  // kept, and the 80 of the old one leaves only a warning.
  fs::path file = tree.file("quelm.toml", "[format]\nline_width = 80\nline-width = 100\n[julia]\nversion = \"1.6\"\n");
  Expected<Settings, ConfigError> settings = load_config_file(file);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->format.line_width, 100u);
  EXPECT_EQ(settings->warnings, std::vector<std::string>{"`line_width` in [format] is deprecated; use `line-width`"});
  // Guards the dereference below. The text "1.6" has no patch number, and the lower bound takes 0
  // for it: 1.6.0.
  ASSERT_TRUE(settings->julia_version);
  EXPECT_EQ(settings->julia_version->lower, (julia_version::JuliaVersion{1, 6, 0}));
}

}  // namespace
