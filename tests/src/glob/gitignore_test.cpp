/*
 * Exercises the gitignore matcher on single paths, on paths decided by a parent folder, and on
 * malformed lines. Lines are added in order to a matcher, which then answers Ignore, Whitelist or
 * None for a path and whether it is a folder. None means that no line decided, which is what lets
 * the search through the parents go on.
 */
#include "glob/gitignore.hpp"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

using namespace quelm::glob;

namespace {

// Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which a function
// returning a matcher cannot do. A refused line therefore fails the test but the remaining lines
// are still added.
Gitignore matcher_of(std::initializer_list<std::string_view> lines) {
  Gitignore matcher;
  for (std::string_view line : lines) {
    auto added = matcher.add_line(line);
    EXPECT_TRUE(added) << line << ": " << added.error();
  }
  return matcher;
}

constexpr bool AS_FILE = false;
constexpr bool AS_DIR = true;

}  // namespace

TEST(Gitignore, FollowsGitPatternRules) {
  // `lines` holds at least one entry in each case, as the failure message reads the first one.
  struct Case {
    std::initializer_list<std::string_view> lines;
    const char* path;
    bool is_dir;
    IgnoreMatch expected;
  } cases[] = {
      // Without an inner '/', a pattern matches the last component at any depth.
      {{"build/"}, "build", AS_DIR, IgnoreMatch::Ignore},
      {{"build/"}, "src/build", AS_DIR, IgnoreMatch::Ignore},
      {{"build/"}, "build", AS_FILE, IgnoreMatch::None},  // folders only
      {{"*.log"}, "a/b/c.log", AS_FILE, IgnoreMatch::Ignore},
      // A leading or inner '/' anchors the pattern at the matcher's folder.
      {{"/build"}, "build", AS_FILE, IgnoreMatch::Ignore},
      {{"/build"}, "src/build", AS_FILE, IgnoreMatch::None},
      {{"src/gen"}, "src/gen", AS_DIR, IgnoreMatch::Ignore},
      {{"src/gen"}, "a/src/gen", AS_DIR, IgnoreMatch::None},
      {{"**/gen"}, "gen", AS_DIR, IgnoreMatch::Ignore},
      {{"**/gen"}, "a/b/gen", AS_DIR, IgnoreMatch::Ignore},
      {{"a/**/b"}, "a/b", AS_FILE, IgnoreMatch::Ignore},
      {{"a/**/b"}, "a/x/y/b", AS_FILE, IgnoreMatch::Ignore},
      {{"gen/**"}, "gen/x/y.jl", AS_FILE, IgnoreMatch::Ignore},
      {{"gen/**"}, "gen", AS_DIR, IgnoreMatch::None},
      // The last matching line decides.
      {{"*.jl", "!keep.jl"}, "keep.jl", AS_FILE, IgnoreMatch::Whitelist},
      {{"*.jl", "!keep.jl"}, "x.jl", AS_FILE, IgnoreMatch::Ignore},
      {{"!keep.jl", "*.jl"}, "keep.jl", AS_FILE, IgnoreMatch::Ignore},
      // Comments, escapes and trailing spaces.
      {{"#x"}, "#x", AS_FILE, IgnoreMatch::None},
      {{"\\#x"}, "#x", AS_FILE, IgnoreMatch::Ignore},
      {{"\\!x"}, "!x", AS_FILE, IgnoreMatch::Ignore},
      {{"x   "}, "x", AS_FILE, IgnoreMatch::Ignore},
      {{"x\\ "}, "x ", AS_FILE, IgnoreMatch::Ignore},
      {{"", "   "}, "x", AS_FILE, IgnoreMatch::None},
      // Braces are literal in gitignore syntax; POSIX classes are known.
      {{"{a,b}"}, "a", AS_FILE, IgnoreMatch::None},
      {{"{a,b}"}, "{a,b}", AS_FILE, IgnoreMatch::Ignore},
      {{"[[:digit:]]*.jl"}, "1a.jl", AS_FILE, IgnoreMatch::Ignore},
      {{"[[:digit:]]*.jl"}, "a1.jl", AS_FILE, IgnoreMatch::None},
      // A leading "./" of the path is not part of it.
      {{"/build"}, "./build", AS_DIR, IgnoreMatch::Ignore},
  };
  for (const Case& c : cases) {
    // Built anew for each case, since later lines override earlier ones and would otherwise carry
    // over into the next case.
    Gitignore matcher = matcher_of(c.lines);
    EXPECT_EQ(matcher.match(c.path, c.is_dir), c.expected) << *c.lines.begin() << " vs " << c.path;
  }
}

TEST(Gitignore, ClimbsParentFoldersUntilOneIsDecided) {
  Gitignore matcher = matcher_of({"gen/", "!gen/keep.jl"});
  // `match` looks at the path alone: `gen/` applies to a folder named gen, and the last component
  // here is a.jl.
  EXPECT_EQ(matcher.match("gen/x/a.jl", AS_FILE), IgnoreMatch::None);
  // The climb finds nothing for gen/x/a.jl or gen/x, then reaches gen, which as a folder matches
  // `gen/`.
  EXPECT_EQ(matcher.match_or_parents("gen/x/a.jl", AS_FILE), IgnoreMatch::Ignore);
  // The path itself is tried first and `!gen/keep.jl` decides it, so the ignored parent gen is not
  // asked.
  EXPECT_EQ(matcher.match_or_parents("gen/keep.jl", AS_FILE), IgnoreMatch::Whitelist);
  EXPECT_EQ(matcher.match_or_parents("src/a.jl", AS_FILE), IgnoreMatch::None);
}

TEST(Gitignore, RefusesMalformedLinesButSkipsThemInFiles) {
  Gitignore strict;
  auto added = strict.add_line("src/[");
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error(), "unclosed character class; missing ']'");
  EXPECT_FALSE(strict.add_line("[[:nothing:]]"));
  // Both refused lines must leave no trace: a matcher that got nothing else still counts as empty.
  EXPECT_TRUE(strict.empty());

  Gitignore from_file;
  // The malformed second line must not stop the reading, so valid patterns follow it, the last of
  // them without a line break at its end.
  from_file.add_file_text("# generated\r\nsrc/[\r\n*.log\r\n\nbuild/");
  EXPECT_EQ(from_file.match("a.log", AS_FILE), IgnoreMatch::Ignore);  // "\r" is not part of a line
  EXPECT_EQ(from_file.match("build", AS_DIR), IgnoreMatch::Ignore);
  // A skipped line is dropped altogether, not kept as a literal pattern that would match its own
  // text.
  EXPECT_EQ(from_file.match("src/[", AS_FILE), IgnoreMatch::None);
}
