/*
 * Covers the lookup of git's global ignore file: first the reading of `excludesfile` from config
 * text, then the choice of a path from the XDG and home folders.
 */
#include "glob/git_config.hpp"

#include <gtest/gtest.h>

#include "support/temp_tree.hpp"

using namespace quelm::glob;
using quelm::testing::TempTree;

TEST(GitConfig, ReadsCoreExcludesFile) {
  struct Case {
    const char* text;
    // No value means that the setting is absent. A path comes back as written, with "~/"
    // unexpanded; expanding it is left to the lookup tested below.
    std::optional<std::string> expected;
  } cases[] = {
      {"[core]\n\texcludesFile = ~/.gitignore_global\n", "~/.gitignore_global"},
      {"[Core]\nEXCLUDESFILE=x", "x"},
      {"[user]\n\tname = n\n[core]\n\tautocrlf\n\texcludesfile = a\n", "a"},
      {"[core] excludesfile = same-line", "same-line"},
      {"[core \"x\"]\nexcludesfile = a\n", std::nullopt},
      {"[user]\nexcludesfile = a\n", std::nullopt},
      {"[core]\nexcludesfile = \"a b\" # comment\n", "a b"},
      {"[core]\nexcludesfile = a ; comment\n", "a"},
      {"[core]\nexcludesfile = first\nexcludesfile = last\n", "last"},
      {"[core]\nexcludesfile = a\\\nb\n", "ab"},
      {"# nothing\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_core_excludes_file(c.text), c.expected) << c.text;
}

TEST(GitConfig, LocatesTheGlobalExcludesFile) {
  // The steps below share this folder and build on each other: the first three lookups need it
  // without config files, and each file written later changes the answer.
  TempTree home;
  std::string h = home.root().string();
  std::string xdg = (home / "xdg").string();

  // Nothing configured: the XDG location, else the one under the home folder.
  EXPECT_EQ(locate_global_excludes_file(xdg, h), xdg + "/git/ignore");
  EXPECT_EQ(locate_global_excludes_file("", h), h + "/.config/git/ignore");
  // With neither folder known there is no default to build, and the result is an empty path.
  EXPECT_EQ(locate_global_excludes_file("", ""), "");

  home.file("xdg/git/config", "[core]\nexcludesfile = /from/xdg\n");
  EXPECT_EQ(locate_global_excludes_file(xdg, h), "/from/xdg");

  // ~/.gitconfig is read after the XDG file and wins; "~/" is expanded.
  home.file(".gitconfig", "[core]\nexcludesfile = ~/global-ignore\n");
  // The XDG config from the step before is still there, so this shows precedence between two
  // configured values, not a mere fallback.
  EXPECT_EQ(locate_global_excludes_file(xdg, h), h + "/global-ignore");
}
