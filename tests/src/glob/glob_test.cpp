/*
 * Checks compiled glob patterns with tables of inputs and expected outcomes, followed by stress
 * cases whose size would expose slow or recursive matching. Positive and negative matches go
 * through one helper that compiles the pattern afresh on each call and reports a refused pattern
 * as a test failure. The tables for malformed patterns and for folders call the compiler directly,
 * because they look at its error or at a different question asked of the compiled glob.
 */
#include "glob/glob.hpp"

#include <string>

#include <gtest/gtest.h>

using namespace quelm::glob;

namespace {

// A pattern that does not compile records a failure and then yields false, so even a row that
// expects no match cannot hide it. The && keeps a failed result from being dereferenced.
bool glob_matches(std::string_view pattern, std::string_view path) {
  auto glob = Glob::compile(pattern);
  EXPECT_TRUE(glob) << pattern << ": " << glob.error();
  return glob && glob->matches(path);
}

}  // namespace

// In "{a,{b,c}d}" the d belongs to the inner group, giving a, bd and cd, so "cd" matches and "c"
// does not. The class with two-byte endpoints must be compared by characters: read as single bytes
// it could not cover a two-byte path.
TEST(Glob, MatchesWholePaths) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  } cases[] = {
      {"*.jl", "a.jl", true},
      {"*.jl", ".hidden.jl", true},
      {"*.jl", "sub/a.jl", false},  // "*" never crosses '/'
      {"*.jl", "a.jlx", false},
      {"*.JL", "a.jl", false},  // case-sensitive
      {"src/*.jl", "src/a.jl", true},
      {"src/*.jl", "src/x/a.jl", false},
      {"src/**/*.jl", "src/a.jl", true},  // "**/" may be no folder at all
      {"src/**/*.jl", "src/x/y/a.jl", true},
      {"src/**/*.jl", "srcx/a.jl", false},
      {"**/*.jl", "a.jl", true},
      {"**/*.jl", "x/y/a.jl", true},
      {"src/**", "src/a/b", true},
      {"src/**", "src", false},
      {"**", "any/thing", true},
      {"a**b", "axxb", true},  // not a whole component: a plain "*"
      {"a**b", "ax/b", false},
      {"?.jl", "a.jl", true},
      {"?.jl", "\xC3\xA9.jl", true},  // one character, two bytes
      {"?.jl", "ab.jl", false},
      {"a?b", "a/b", false},
      {"[ab].jl", "b.jl", true},
      {"[ab].jl", "c.jl", false},
      {"[!ab].jl", "c.jl", true},
      {"[^ab].jl", "a.jl", false},
      {"[a-c]x", "bx", true},
      {"[]]x", "]x", true},
      {"[a-]x", "-x", true},
      {"a[/]b", "a/b", false},  // classes never match '/'
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
      {"{a,b}.jl", "b.jl", true},
      {"{a,b}.jl", "c.jl", false},
      {"x{,y}", "x", true},
      {"x{,y}", "xy", true},
      {"{a,{b,c}d}", "cd", true},
      {"{a,{b,c}d}", "c", false},
      {"{src/**/*.jl,test/*.jl}", "src/x/a.jl", true},
      {"{src/**/*.jl,test/*.jl}", "test/x/a.jl", false},
      {"\\*.jl", "*.jl", true},
      {"\\*.jl", "a.jl", false},
      {"*.jl", "\xFF.jl", true},  // bytes that are not UTF-8 are characters of their own
      {"?.jl", "\xFF.jl", true},
      {"a,b", "a,b", true},  // a comma outside braces is literal
  };
  for (const Case& c : cases) EXPECT_EQ(glob_matches(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
}

// A ']' straight after "[" or "[!" is a member of the class, so "[!]" still waits for its end. The
// same rule lets "[]]x" match "]x" above.
TEST(Glob, RefusesMalformedPatterns) {
  struct Case {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"src/[.jl", "unclosed character class; missing ']'"},
      {"[!]", "unclosed character class; missing ']'"},
      {"[z-a]", "invalid character range"},
      {"{a,b", "unclosed alternate group; missing '}'"},
      {"a}", "unopened alternate group; missing '{'"},
      {"a\\", "dangling '\\'"},
  };
  for (const Case& c : cases) {
    auto glob = Glob::compile(c.pattern);
    // Stops the test if the pattern compiled, since error() on the next line needs a failed
    // result.
    ASSERT_FALSE(glob) << c.pattern;
    EXPECT_EQ(glob.error(), c.message) << c.pattern;
  }
}

TEST(Glob, TellsWhichFoldersCanHoldAMatch) {
  struct Case {
    const char* pattern;
    const char* folder;
    bool may_match;
  } cases[] = {
      {"src/*.jl", "src", true},   {"src/*.jl", "src/x", false},     {"src/*.jl", "other", false},
      {"*.jl", "x", false},        {"src/**/*.jl", "src/x/y", true}, {"**/*.jl", "any/where", true},
      {"{a,b/c}/*.jl", "b", true}, {"{a,b/c}/*.jl", "b/c", true},    {"{a,b/c}/*.jl", "b/d", false},
      {"s?c/*.jl", "src", true},
  };
  for (const Case& c : cases) {
    auto glob = Glob::compile(c.pattern);
    ASSERT_TRUE(glob);
    EXPECT_EQ(glob->may_match_below(c.folder), c.may_match) << c.pattern << " below " << c.folder;
  }
}

// A backtracking matcher takes exponential time on these; the automaton
// finishes at once. A hang here is the failure.
TEST(Glob, HasNoExponentialCases) {
  // The path holds no b, so a backtracking matcher would try each way of sharing the run among the
  // stars before giving up.
  std::string many_a(20000, 'a');
  EXPECT_FALSE(glob_matches("a*a*a*a*a*a*a*a*a*a*a*b", many_a));
  EXPECT_TRUE(glob_matches("a*a*a*a*a*a*a*a*a*a*a*", many_a));

  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "d/";
  EXPECT_FALSE(glob_matches("**/d/**/d/**/d/**/x.jl", deep + "y.jl"));
  EXPECT_TRUE(glob_matches("**/d/**/d/**/d/**/x.jl", deep + "x.jl"));
}

TEST(Glob, HandlesHugeAlternativesWithoutRecursion) {
  std::string pattern = "{";
  for (int i = 0; i < 100000; ++i) {
    pattern += 'n';
    pattern += std::to_string(i);
    pattern += ',';
  }
  // "last" takes the place after the loop's final comma, so the group has no empty alternative.
  pattern += "last}.jl";
  EXPECT_TRUE(glob_matches(pattern, "last.jl"));
  EXPECT_TRUE(glob_matches(pattern, "n99999.jl"));
  // One past the last number generated. Its beginning, n10000, is an alternative, so this also
  // checks that an alternative must match in full.
  EXPECT_FALSE(glob_matches(pattern, "n100000.jl"));

  // 50,000 groups of one alternative each, nested; a parser or matcher that called itself once per
  // level could exhaust the stack.
  std::string nested(50000, '{');
  nested += "x";
  nested += std::string(50000, '}');
  EXPECT_TRUE(glob_matches(nested, "x"));
}
