// Finding the Julia installation: JULIA_BINDIR, the juliaup record, `julia`
// on PATH with links and launcher scripts, in temporary trees.

#include "env/julia_installation.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// ROOT/share/julia with base/Base.jl and the given stdlib entries (folders;
// names ending in "!" become files).
void make_installation(const TempTree& tree, const std::string& root, std::vector<std::string> stdlibs = {"v1.10"}) {
  tree.file(root + "/share/julia/base/Base.jl", "module Base end\n");
  // The list is a parameter taken by value, so cutting the "!" off an entry does not touch the
  // caller's table.
  for (std::string& entry : stdlibs) {
    if (entry.ends_with('!')) {
      entry.pop_back();
      tree.file(root + "/share/julia/stdlib/" + entry);
    } else {
      tree.folder(root + "/share/julia/stdlib/" + entry);
    }
  }
}

// Binary mode writes the line breaks exactly as given, which the rows with "\r\n" rely on.
void make_executable(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, fs::perms::owner_all);
}

// Puts the root, the stdlib folder's own name and the version in one string, so a row can check
// the folder and the version taken from it together.
std::string described(const std::optional<JuliaInstallation>& found) {
  if (!found) return "none";
  return fmt::format("{} {} {}", found->root_dir.native(), found->stdlib_dir.filename().native(), found->version);
}

TEST(JuliaInstallation, StandardLibraryFolder) {
  struct Case {
    std::vector<std::string> stdlibs;
    const char* found;
  };
  // 1.10 beats 1.9 because the parts compare as numbers. An entry that is a file counts as well as
  // a folder. A name needs the "v" and both a major and a minor number, so "v1.x", "1.12" and "v1"
  // give nothing.
  const Case cases[] = {
      {{"v1.9", "v1.10"}, "v1.10 1.10"},
      {{"v1.11!"}, "v1.11 1.11"},
      {{"v1.x", "1.12", "v1"}, "none"},
      {{"v2.0", "v+1.99.1"}, "v2.0 2.0"},
      {{}, "none"},
  };
  for (const Case& c : cases) {
    TempTree tree;
    make_installation(tree, "jl", c.stdlibs);
    // Makes the folder exist for the row without entries, so that row tests an empty stdlib folder
    // and not a missing one.
    tree.folder("jl/share/julia/stdlib");
    std::optional<JuliaInstallation> found = find_julia_stdlib(tree / "jl/share/julia");
    // The string_view makes this compare text; two plain character pointers would compare
    // addresses.
    std::string expected = c.found == std::string_view("none") ? "none" : (tree / "jl").native() + " " + c.found;
    EXPECT_EQ(described(found), expected) << c.stdlibs.size();
    if (found) {
      EXPECT_EQ(found->share_dir, tree / "jl/share/julia");
      EXPECT_EQ(found->base_dir, tree / "jl/share/julia/base");
    }
  }
  // Equal versions: the one listed later wins, as written.
  TempTree tree;
  // Only major and minor are compared, so 1.10 and 1.10.2 tie. The order of a directory listing is
  // not specified, which is why either version is accepted below.
  make_installation(tree, "jl", {"v1.10", "v1.10.2"});
  std::optional<JuliaInstallation> found = find_julia_stdlib(tree / "jl/share/julia");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->version == "1.10" || found->version == "1.10.2") << found->version;
  // Base.jl must be a regular file.
  TempTree folder_base;
  // The stdlib folder is in order here, so only the folder in place of Base.jl can cause the
  // refusal.
  folder_base.folder("jl/share/julia/base/Base.jl");
  folder_base.folder("jl/share/julia/stdlib/v1.10");
  EXPECT_EQ(find_julia_stdlib(folder_base / "jl/share/julia"), std::nullopt);
}

TEST(JuliaInstallation, BindirRoute) {
  TempTree tree;
  make_installation(tree, "jl", {"v1.9", "v1.10"});
  // Each spelling must lead to the root jl. The parent of a path ending in a slash is the same
  // path without it, so the slashes have to go before the parent is taken.
  for (std::string bindir : {"/jl/bin", "/jl/bin/", "/jl/bin//"}) {
    JuliaEnv env;
    // Spaces around the variable's value must be dropped as well.
    env.julia_bindir = "  " + tree.root().native() + bindir + " ";
    EXPECT_EQ(described(find_julia_installation(env, {})), (tree / "jl").native() + " v1.10 1.10") << bindir;
  }
  // Without Base.jl there, the juliaup record is tried next.
  make_installation(tree, "up/julia-1.11", {"v1.11"});
  tree.file("depot/juliaup/juliaup.json",
            R"({"Default": "release", "InstalledChannels": {"release": {"Version": "1.11"}},
                "InstalledVersions": {"1.11": {"Path": "../../up/julia-1.11"}}})");
  JuliaEnv env;
  env.julia_bindir = (tree / "nothing/bin").native();
  // The record's path is relative to the juliaup folder, so two steps up from depot/juliaup reach
  // the tree's root. The joined path is expected with its ".." parts still in place.
  std::vector<fs::path> depots{tree / "depot"};
  EXPECT_EQ(described(find_julia_installation(env, depots)),
            (tree / "depot/juliaup/../../up/julia-1.11").native() + " v1.11 1.11");
  // A blank value counts as unset, and with no depots and no search path there is nothing left to
  // try.
  env.julia_bindir = " ";
  EXPECT_EQ(described(find_julia_installation(env, {})), "none");
}

TEST(JuliaInstallation, JuliaupRecord) {
  // The record is followed in three steps: Default names a channel, the channel gives a version,
  // and the version gives the path. The rows below break one link or one type at a time.
  constexpr const char* GOOD = R"({"Default": "release", "InstalledChannels": {"release": {"Version": "v"}},
                                   "InstalledVersions": {"v": {"Path": "./julia-1.13"}}})";
  struct Case {
    std::string record;
    bool found;
  };
  // Whitespace after the object is accepted, but any other text there, even a second object, makes
  // the whole record unusable. A missing channel, a value of the wrong type, a top-level array and
  // an empty file are passed over without an error.
  const Case cases[] = {
      {GOOD, true},
      {std::string(GOOD) + " \t\r\n", true},
      {std::string(GOOD) + " x", false},
      {std::string(GOOD) + "{}", false},
      {R"({"Default": "beta", "InstalledChannels": {"release": {"Version": "v"}},
           "InstalledVersions": {"v": {"Path": "./julia-1.13"}}})",
       false},
      {R"({"Default": "release", "InstalledChannels": {"release": {"Version": 1}},
           "InstalledVersions": {"v": {"Path": "./julia-1.13"}}})",
       false},
      {R"({"Default": "release", "InstalledChannels": {"release": {"Version": "v"}},
           "InstalledVersions": {"v": {"Path": ["./julia-1.13"]}}})",
       false},
      {"[1, 2]", false},
      {"", false},
  };
  for (const Case& c : cases) {
    TempTree tree;
    make_installation(tree, "second/juliaup/julia-1.13", {"v1.13"});
    tree.file("second/juliaup/juliaup.json", c.record);
    // A depot whose record names nothing usable is passed over.
    tree.file("first/juliaup/juliaup.json", R"({"Default": "x"})");
    // The first depot has no record, the second an incomplete one, so the search must go on to the
    // third.
    std::vector<fs::path> depots{tree / "missing", tree / "first", tree / "second"};
    // An empty JuliaEnv has neither a bindir nor a search path, so only the record can lead to a
    // result.
    std::optional<JuliaInstallation> found = find_julia_installation(JuliaEnv{}, depots);
    EXPECT_EQ(found.has_value(), c.found) << c.record;
    if (found) {
      EXPECT_EQ(found->root_dir, tree / "second/juliaup/./julia-1.13");
    }
  }
}

TEST(JuliaInstallation, FifoRecordsAndLaunchersAreNotRead) {
  TempTree tree;
  make_installation(tree, "jl", {"v1.10"});
  tree.folder("depot/juliaup");
  // A plain open for reading would wait for a writer that never comes, so reaching the checks
  // below at all is part of the test.
  ASSERT_EQ(::mkfifo((tree / "depot/juliaup/juliaup.json").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0644), 0);
  std::vector<fs::path> depots{tree / "depot"};
  EXPECT_EQ(find_julia_installation(JuliaEnv{}, depots), std::nullopt);
  // A path that cannot be read as a launcher is its own answer.
  EXPECT_EQ(resolve_launcher_script(tree / "fifo", 8), tree / "fifo");
  // A launcher naming a FIFO stops there.
  make_executable(tree / "bin/julia", fmt::format("#!/bin/sh\nexec {} \"$@\"\n", (tree / "fifo").native()));
  EXPECT_EQ(resolve_launcher_script(tree / "bin/julia", 8), tree / "fifo");
}

TEST(JuliaInstallation, LauncherScripts) {
  TempTree tree;
  struct Case {
    const char* name;
    std::string text;
    std::string target;
  };
  fs::path plain = tree / "plain";
  // Only a file starting with "#!" is searched, for its first line that begins with exec and a
  // space; leading blanks are allowed. A quoted target may contain spaces and ends at the closing
  // quote or at the line's end. An unquoted one ends at the next blank. A relative target comes
  // back as written, not joined to the script's folder. An empty target in this table means that
  // the script's own path is expected.
  const Case cases[] = {
      {"quoted", "#!/bin/sh\n  exec \"/opt/Julia 1/bin/julia\" --startup=no \"$@\"\n", "/opt/Julia 1/bin/julia"},
      {"unclosed", "#!/bin/sh\nexec \"/opt/x y\n", "/opt/x y"},
      {"word", "#!/bin/sh\r\n# exec /not/this\r\nexecute /nor/this\r\n\texec   /opt/j/julia -q\r\n", "/opt/j/julia"},
      {"first", "#!/bin/bash\nexec /a\nexec /b\n", "/a"},
      {"relative", "#!/bin/sh\nexec rel/julia\n", "rel/julia"},
      {"none", "#!/bin/sh\necho exec /a\n", ""},
      {"empty", "#!/bin/sh\nexec \"\"\n", ""},
      {"tab", "#!/bin/sh\nexec\t/a\n", ""},
      {"binary",
       std::string("\x7f"
                   "ELF\nexec /a\n",
                   10),
       ""},
      {"short", "#", ""},
      {"self", "", ""},
  };
  for (const Case& c : cases) {
    fs::path path = tree / c.name;
    // The script that calls itself needs its own path in its text, which is known only here.
    std::string text = c.name == std::string_view("self") ? fmt::format("#!/bin/sh\nexec {}\n", path.native()) : c.text;
    make_executable(path, text);
    fs::path expected = c.target.empty() ? path : fs::path(c.target);
    EXPECT_EQ(resolve_launcher_script(path, 8), expected) << c.name;
  }
  EXPECT_EQ(resolve_launcher_script(tree / "missing", 8), tree / "missing");
  // With no steps allowed even a valid launcher is returned unopened.
  EXPECT_EQ(resolve_launcher_script(tree / "word", 0), tree / "word");
  // A chain of ten launchers: after eight steps the ninth path comes back
  // unopened; a cycle ends at the depth as well.
  for (int i = 0; i < 10; ++i)
    make_executable(tree / fmt::format("chain{}", i),
                    fmt::format("#!/bin/sh\nexec {}\n", (tree / fmt::format("chain{}", i + 1)).native()));
  // Each launcher uses up one step, so eight steps from chain0 lead to chain8.
  EXPECT_EQ(resolve_launcher_script(tree / "chain0", 8), tree / "chain8");
  make_executable(tree / "ping", fmt::format("#!/bin/sh\nexec {}\n", (tree / "pong").native()));
  make_executable(tree / "pong", fmt::format("#!/bin/sh\nexec {}\n", (tree / "ping").native()));
  // Eight steps are even and so end back on ping; an odd depth would end on pong.
  EXPECT_EQ(resolve_launcher_script(tree / "ping", 8), tree / "ping");
}

TEST(JuliaInstallation, SearchPathRoute) {
  TempTree tree;
  make_installation(tree, "opt/julia-1.12", {"v1.12"});
  // The literal is split because E is a hex digit and would otherwise be read as part of the
  // "\x7f" escape.
  make_executable(tree / "opt/julia-1.12/bin/julia",
                  "\x7f"
                  "ELF");
  // The installation lies beside the link's target, not beside the link, so the link must be
  // resolved before the root is derived.
  tree.link((tree / "opt/julia-1.12/bin/julia").native(), "links/julia");
  // The longest route here: this launcher calls launch2, which calls the link, which points to the
  // real program.
  make_executable(tree / "launch/julia", fmt::format("#!/bin/sh\nexec {} \"$@\"\n", (tree / "launch2/julia").native()));
  make_executable(tree / "launch2/julia", fmt::format("#!/bin/sh\nexec \"{}\"\n", (tree / "links/julia").native()));
  // An executable with no share/julia near it.
  make_executable(tree / "bare/bin/julia",
                  "\x7f"
                  "ELF");
  tree.folder("folder/julia");
  struct Case {
    std::string path;
    std::string root;
  };
  std::string root = (tree / "opt/julia-1.12").native();
  // Empty pieces between colons are skipped, and so is a folder that happens to be called julia.
  const Case cases[] = {
      {(tree / "links").native(), root},
      {"::" + (tree / "folder").native() + "::" + (tree / "launch").native() + ":", root},
      {(tree / "opt/julia-1.12/bin").native(), root},
      // The first `julia` decides, even when unusable.
      {(tree / "bare/bin").native() + ":" + (tree / "links").native(), "none"},
      {(tree / "nothing").native(), "none"},
      {"", "none"},
  };
  for (const Case& c : cases) {
    JuliaEnv env;
    env.search_path = c.path;
    std::optional<JuliaInstallation> found = find_julia_installation(env, {});
    EXPECT_EQ(found ? found->root_dir.native() : "none", c.root) << c.path;
  }
}

}  // namespace
}  // namespace quelm::env
