// The regex literals found at the pattern positions of string functions,
// and the literal tests the performance rules read indices and patterns with.

#include "linter/rules/performance/pattern_sites.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// The first node of the kind in preorder.
SyntaxNode first_of_kind(const SyntaxNode& root, SyntaxKind kind) {
  for (const SyntaxNode& node : root.descendants()) {
    if (node.kind() == kind) return node;
  }
  // A default-constructed node stands for "not found". The literal tests below assert on the
  // result before they use it.
  return {};
}

// A copy of a `PatternSite` with texts in place of syntax nodes, so that expected sites can be
// written as plain brace lists. The cases fill it by position: pattern, content, haystack,
// is_search.
struct SiteView {
  std::string pattern;  // the literal's text
  std::string content;
  // Absent for the curried `contains(r"a")`, which has no haystack yet, but also for uses that are
  // no search: `split(s, r"a")` expects none although `s` is there.
  std::optional<std::string> haystack;
  bool is_search;

  // Memberwise equality lets `EXPECT_EQ` compare whole vectors, so the number and the order of the
  // sites count too.
  friend bool operator==(const SiteView&, const SiteView&) = default;
};

// GoogleTest prints a failed comparison through this operator. The first case below reads `r"a"
// [a] in s search`; a missing haystack shows as `-`.
std::ostream& operator<<(std::ostream& out, const SiteView& site) {
  return out << site.pattern << " [" << site.content << "] in " << site.haystack.value_or("-")
             << (site.is_search ? " search" : "");
}

// Only the first call in preorder is examined, so of nested calls the outer one counts.
std::vector<SiteView> sites_of(const std::string& source) {
  syntax::SyntaxNode root = syntax::parse_source(source).root;
  std::vector<SiteView> views;
  for (const PatternSite& site : collect_pattern_sites(first_of_kind(root, SyntaxKind::CALL_EXPR))) {
    std::optional<std::string> haystack;
    if (site.haystack) haystack = site.haystack->syntax().text();
    // The view leaves the call out, so it is checked here. `EXPECT_EQ` is needed because the
    // `ASSERT_` macros return without a value, which this function cannot do.
    EXPECT_EQ(site.call.kind(), SyntaxKind::CALL_EXPR);
    views.push_back({site.pattern.text(), site.content, haystack, site.is_search});
  }
  return views;
}

TEST(PatternSites, ReadEachCallAtItsPatternPosition) {
  struct Case {
    std::string source;
    std::vector<SiteView> sites;
  };
  const std::vector<Case> cases = {
      {R"(occursin(r"a", s))", {{R"(r"a")", "a", "s", true}}},
      {R"(contains(s, r"a"))", {{R"(r"a")", "a", "s", true}}},
      {R"(contains(r"a"))", {{R"(r"a")", "a", std::nullopt, true}}},
      {R"(startswith(s, r"a"))", {{R"(r"a")", "a", std::nullopt, false}}},
      {R"(startswith(r"a"))", {{R"(r"a")", "a", std::nullopt, false}}},
      {R"(endswith(s, r"a"))", {{R"(r"a")", "a", std::nullopt, false}}},
      {R"(endswith(r"a"))", {{R"(r"a")", "a", std::nullopt, false}}},
      {R"(split(s, r"a"))", {{R"(r"a")", "a", std::nullopt, false}}},
      {R"(eachsplit(s, r"a"))", {{R"(r"a")", "a", std::nullopt, false}}},
      // The pattern stands at one position only.
      {R"(occursin(s, r"a"))", {}},
      {R"(contains(r"a", s))", {}},
      {R"(split(r"a", s))", {}},
      // Not a pattern call of the table: the curried `occursin` fixes the
      // haystack, `rsplit` takes no regex, and arities or keywords differ.
      {R"(occursin(r"a"))", {}},
      {R"(rsplit(s, r"a"))", {}},
      {R"(split(r"a"))", {}},
      {R"(occursin(r"a", s, t))", {}},
      {R"(split(s, r"a"; limit = 2))", {}},
      {R"(Base.occursin(r"a", s))", {}},
      {R"(occursin(r"a", s) = true)", {}},
      // A pattern that is no plain regex literal.
      {R"(occursin(r"a"i, s))", {}},
      {R"(occursin(("a"), s))", {}},
      {R"(occursin(p, s))", {}},
      // Every `=>` from the second argument on, metacharacters or not.
      {R"(replace(s, r"a" => "b", f, r"c." => "d", "e" => "f", r"g" => s"\0"))",
       {{R"(r"a")", "a", std::nullopt, false},
        {R"(r"c.")", "c.", std::nullopt, false},
        {R"(r"g")", "g", std::nullopt, false}}},
      {R"(replace(r"a" => "b", s))", {}},
      {R"(replace(s, r"a" => "b"; count = 1))", {}},
      {R"(replace(s, pairs...))", {}},
      {R"(replace(s, r"a" >= "b"))", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(sites_of(c.source), c.sites) << c.source;
}

TEST(PatternSites, TheFirstSearchSiteSkipsOtherUses) {
  syntax::SyntaxNode root = syntax::parse_source(R"(contains(s, r"x"); split(s, r"y"))").root;
  std::vector<SyntaxNode> calls;
  // Preorder keeps the calls in source order here: `contains` becomes `calls[0]` and `split`
  // becomes `calls[1]`.
  for (const SyntaxNode& node : root.descendants()) {
    if (node.kind() == SyntaxKind::CALL_EXPR) calls.push_back(node);
  }
  // Must be fatal, since the lines below index both elements.
  ASSERT_EQ(calls.size(), 2u);
  std::optional<PatternSite> search = first_search_site(calls[0]);
  ASSERT_TRUE(search);
  EXPECT_EQ(search->content, "x");
  // `split(s, r"y")` does have a pattern site, as the table above shows, but one with `is_search`
  // false. The empty result therefore comes from the filter, not from a call without sites.
  EXPECT_FALSE(first_search_site(calls[1]));
}

// An empty pattern and no pattern are different results: `r""` gives an empty string, while a flag
// as in `r"a"i` or another prefix gives `nullopt`.
TEST(PatternSites, RegexContentIsTheRawTextOfAPlainRegex) {
  struct Case {
    std::string literal;
    std::optional<std::string> content;
  };
  const std::vector<Case> cases = {
      {R"(r"abc")", "abc"},
      {R"(r"a\.b")", R"(a\.b)"},  // escapes stay as written
      {R"(r"")", ""},
      {"r\"\"\"\nab\n  c\"\"\"", "\nab\n  c"},
      {R"(r"a"i)", std::nullopt},
      {R"x(r"a$(b)")x", "a$(b)"},  // a regex literal does not interpolate,
      {R"(raw"a")", std::nullopt},
      {R"(R"a")", std::nullopt},
      {R"("a")", std::nullopt},
      {R"(b"a")", std::nullopt},
  };
  for (const Case& c : cases) {
    syntax::SyntaxNode root = syntax::parse_source(c.literal).root;
    SyntaxNode literal = first_of_kind(root, SyntaxKind::STRING_LITERAL);
    ASSERT_TRUE(literal) << c.literal;
    EXPECT_EQ(regex_literal_content(literal), c.content) << c.literal;
  }
}

// The spelling decides, not the value: `01`, `0x1` and `1.0` all equal one and are still refused.
TEST(PatternSites, LiteralOneIsTheDecimalIntegerOneOnly) {
  struct Case {
    std::string index;
    bool one;
  };
  const std::vector<Case> cases = {
      {"1", true},   {"2", false},   {"0x1", false}, {"0b1", false},   {"1.0", false},
      {"01", false}, {"1_0", false}, {"'1'", false}, {"\"1\"", false}, {"-1", false},
  };
  for (const Case& c : cases) {
    // The index is wrapped so that it parses as an argument: `1` becomes `x[1]`, whose first `ARG`
    // has the literal as its first child.
    syntax::SyntaxNode root = syntax::parse_source("x[" + c.index + "]").root;
    SyntaxNode arg = first_of_kind(root, SyntaxKind::ARG);
    ASSERT_TRUE(arg) << c.index;
    EXPECT_EQ(is_literal_one(arg.first_child()), c.one) << c.index;
  }
}

}  // namespace
}  // namespace quelm::linter::rules
