#include "semantic/include_calls.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/script_file_dump.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> edge_lines(std::string_view text, const std::optional<fs::path>& directory) {
  std::vector<std::string> lines;
  for (const IncludeEdge& edge : collect_include_calls(syntax::parse_source(text).root, directory))
    lines.push_back(script_event_line(edge));
  return lines;
}

struct EdgeCase {
  std::string_view text;
  std::optional<fs::path> directory;
  std::vector<std::string> edges;
};

TEST(IncludeCalls, EdgesOfTheCallsThatCount) {
  const fs::path src = "/proj/src";
  const EdgeCase cases[] = {
      // Enclosing modules outermost first; the call after them is at the top level again.
      {"module B\nmodule A\ninclude(\"x.jl\")\nend\nend\ninclude(\"top.jl\")",
       src,
       {"include x.jl -> /proj/src/x.jl in B.A", "include top.jl -> /proj/src/top.jl in -"}},
      // A module ends where its sibling begins; a call beside a nested module is in the outer one.
      {"module A\nmodule C\nend\ninclude(\"a.jl\")\nend\nmodule B\ninclude(\"b.jl\")\nend",
       src,
       {"include a.jl -> /proj/src/a.jl in A", "include b.jl -> /proj/src/b.jl in B"}},
      // A plain join: `..` stays, an absolute literal is taken as written.
      {"include(\"sub/a.jl\"); include(\"../lib/b.jl\"); include(\"/abs/c.jl\")",
       src,
       {"include sub/a.jl -> /proj/src/sub/a.jl in -", "include ../lib/b.jl -> /proj/src/../lib/b.jl in -",
        "include /abs/c.jl -> /abs/c.jl in -"}},
      // Without a directory only the absolute literal has a target.
      {"include(\"a.jl\"); include(\"/abs/c.jl\")",
       std::nullopt,
       {"include a.jl -> - in -", "include /abs/c.jl -> /abs/c.jl in -"}},
      // None of these is an include call.
      {"include(\"a$x.jl\"); include(r\"a.jl\"); include(path); include(\"a.jl\", \"b.jl\")\n"
       "include(M, \"a.jl\"); include(mapexpr, \"a.jl\"); Base.include(M, \"a.jl\"); Base.include(\"a.jl\")\n"
       "include(); include",
       src,
       {}},
      // Escapes are decoded; a literal whose escape does not decode is left out.
      {"include(\"a\\\\b.jl\"); include(\"a\\q.jl\"); include(\"\\u00e9.jl\")",
       src,
       {"include a\\b.jl -> /proj/src/a\\b.jl in -", "include é.jl -> /proj/src/é.jl in -"}},
      // The empty path, keyword arguments, a triple-quoted literal.
      {"include(\"\"); include(\"k.jl\"; x = 1); include(\"\"\"t.jl\"\"\")",
       src,
       {"include  -> /proj/src/ in -", "include k.jl -> /proj/src/k.jl in -", "include t.jl -> /proj/src/t.jl in -"}},
      // A module without a plain name adds no segment.
      {"module A\nmodule $M\ninclude(\"x.jl\")\nend\nend", src, {"include x.jl -> /proj/src/x.jl in A"}},
      // Inside functions, quotes and macro arguments, in document order.
      {"f() = include(\"f.jl\")\nq = :(include(\"q.jl\"))\n@m include(\"m.jl\")",
       src,
       {"include f.jl -> /proj/src/f.jl in -", "include q.jl -> /proj/src/q.jl in -",
        "include m.jl -> /proj/src/m.jl in -"}},
  };
  for (const EdgeCase& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(edge_lines(test.text, test.directory), test.edges);
  }
}

IncludeEdge edge(std::string literal, std::optional<fs::path> target, ModulePath modules = {}) {
  return {std::move(literal), std::move(target), std::move(modules)};
}

TEST(IncludeCalls, EdgesCompareTargetsComponentByComponent) {
  struct EqualityCase {
    IncludeEdge a;
    IncludeEdge b;
    bool equal;
  };
  const EqualityCase cases[] = {
      {edge("b.jl", "/p/a/b.jl"), edge("b.jl", "/p/a//b.jl"), true},
      {edge("b.jl", "/p/a/b.jl"), edge("b.jl", "//p/a/b.jl"), true},
      // `.` and `..` are components: nothing is normalised.
      {edge("b.jl", "/p/a/b.jl"), edge("b.jl", "/p/a/./b.jl"), false},
      {edge("b.jl", "/p/a/b.jl"), edge("b.jl", "/p/x/../a/b.jl"), false},
      {edge("b.jl", "/p/a/b.jl"), edge("b.jl", std::nullopt), false},
      {edge("b.jl", std::nullopt), edge("b.jl", std::nullopt), true},
      {edge("b.jl", "/p/b.jl"), edge("./b.jl", "/p/b.jl"), false},
      {edge("b.jl", "/p/b.jl", {Name("A")}), edge("b.jl", "/p/b.jl", {Name("A"), Name("B")}), false},
  };
  for (const EqualityCase& test : cases) {
    SCOPED_TRACE(script_event_line(test.a) + " vs " + script_event_line(test.b));
    EXPECT_EQ(test.a == test.b, test.equal);
    EXPECT_EQ(test.b == test.a, test.equal);
  }
}

TEST(IncludeCalls, LiteralsAndLinksCarryTheirRanges) {
  // The content range covers the literal as written, escapes and all.
  std::string_view text = "x = 1; include(\"a\\\\b\")\ninclude(\"\")\ninclude(other)";
  syntax::SyntaxNode root = syntax::parse_source(text).root;
  std::vector<IncludeLiteral> literals = collect_include_literals(root);
  std::vector<IncludeLiteral> expected = {{"a\\b", 7, 22, std::pair<uint32_t, uint32_t>{16, 20}},
                                          {"", 23, 34, std::nullopt}};
  EXPECT_EQ(literals, expected);
  std::vector<IncludeLink> links = {{"a\\b", 7, 22}, {"", 23, 34}};
  EXPECT_EQ(include_link_targets(root), links);
}

TEST(IncludeCalls, PathTextOfACall) {
  syntax::SyntaxNode root = syntax::parse_source("include(\"a.jl\")\nf(\"a.jl\")").root;
  syntax::SyntaxNode include = root.first_child();
  EXPECT_EQ(include_path_text(include), "a.jl");
  EXPECT_EQ(include_path_text(include.next_sibling()), std::nullopt);
  // Not a call at all.
  EXPECT_EQ(include_path_text(root), std::nullopt);
}

TEST(IncludeCalls, DirectoryOfTheIncludingFile) {
  EXPECT_EQ(including_directory("/proj/src/P.jl"), fs::path("/proj/src"));
  EXPECT_EQ(including_directory("/P.jl"), fs::path("/"));
  EXPECT_EQ(including_directory("src/P.jl"), fs::path("src"));
  EXPECT_EQ(including_directory("P.jl"), std::nullopt);
  EXPECT_EQ(including_directory("/"), std::nullopt);
}

}  // namespace
}  // namespace quelm::semantic
