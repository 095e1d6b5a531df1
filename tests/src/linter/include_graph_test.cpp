/*
 * Builds include graphs over small Julia source trees in a temporary directory and checks the
 * problems reported for examined files. graph_of writes every given file to disk first but hands
 * only the examined ones, with their parsed trees, to the build, so a test can tell files the
 * graph was given from files it has to reach by following includes. problems then copies the
 * answer for one path, to be compared with an ordered list of target, call index and kind.
 */
#include "linter/include_graph.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_tree.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;
using K = IncludeProblemKind;
using testing::TempTree;

struct Source {
  fs::path path;
  std::string text;
};

// Writes the files and examines those in `examined` (all when empty), with
// their trees parsed from the written text.
IncludeGraph graph_of(const TempTree& tree, const std::vector<Source>& files,
                      const std::vector<fs::path>& examined = {}) {
  std::vector<IncludeGraphEntry> entries;
  for (const Source& file : files) {
    tree.file(file.path.native(), file.text);
    // Paths are compared as the test wrote them, relative to the tree, so an examined path must be
    // spelled like its Source.
    bool wanted = examined.empty() || std::find(examined.begin(), examined.end(), file.path) != examined.end();
    if (wanted) entries.push_back({tree / file.path.native(), syntax::parse_source(file.text).root});
  }
  return build_include_graph(entries);
}

// Copies the span into a vector, because std::span has no equality operator and EXPECT_EQ needs
// one.
std::vector<IncludeProblem> problems(const IncludeGraph& graph, const fs::path& path) {
  std::span<const IncludeProblem> found = graph.problems_of(path);
  return {found.begin(), found.end()};
}

TEST(IncludeGraph, ProblemsOfOneFileTable) {
  struct Case {
    const char* name;
    std::vector<Source> files;
    std::vector<IncludeProblem> expected;  // of main.jl
    std::vector<const char*> fifos = {};
  };
  // The number in an expected problem is the zero-based index of the include call. Order counts
  // too: in the first case the second call, index 1, must give Missing before Duplicate.
  const std::vector<Case> cases = {
      {"missing, then the same call again: missing and duplicate on the second",
       {{"main.jl", "include(\"gone.jl\")\ninclude(\"gone.jl\")\n"}},
       {{"gone.jl", 0, K::Missing}, {"gone.jl", 1, K::Missing}, {"gone.jl", 1, K::Duplicate}}},
      {"a directory is no regular file",
       {{"main.jl", "include(\"sub\")\n"}, {"sub/x.jl", ""}},
       {{"sub", 0, K::NotRegular}}},
      {"a file that includes itself", {{"main.jl", "include(\"main.jl\")\n"}}, {{"main.jl", 0, K::Cycle}}},
      {"a chain without a way back",
       {{"main.jl", "include(\"b.jl\")\n"}, {"b.jl", "include(\"c.jl\")\n"}, {"c.jl", "x = 1\n"}},
       {}},
      {"another spelling of one target in the same module is a duplicate",
       {{"main.jl", "include(\"b.jl\")\ninclude(\"./sub/../b.jl\")\n"}, {"b.jl", ""}, {"sub/keep.jl", ""}},
       {{"./sub/../b.jl", 1, K::Duplicate}}},
      {"the same target from two modules is no duplicate",
       {{"main.jl", "include(\"b.jl\")\nmodule M\ninclude(\"b.jl\")\nend\n"}, {"b.jl", ""}},
       {}},
      {"a computed path takes no index; the index counts listed calls only",
       {{"main.jl", "include(p)\ninclude(\"x$(y).jl\")\ninclude(\"gone.jl\")\n"}},
       {{"gone.jl", 0, K::Missing}}},
      {"a device is no regular file and is never read",
       {{"main.jl", "include(\"/dev/zero\")\n"}},
       {{"/dev/zero", 0, K::NotRegular}}},
      {"a FIFO is no regular file and is never opened, which would block",
       {{"main.jl", "include(\"pipe.jl\")\n"}},
       {{"pipe.jl", 0, K::NotRegular}},
       {"pipe.jl"}},
  };
  for (const Case& c : cases) {
    TempTree tree;
    // The FIFOs must exist before the graph is built. Mode 0600 lets the owner open them, so a
    // wrong open for reading would hang rather than fail on permissions.
    for (const char* fifo : c.fifos) ASSERT_EQ(::mkfifo((tree / fifo).c_str(), 0600), 0) << c.name;
    IncludeGraph graph = graph_of(tree, c.files, {"main.jl"});
    EXPECT_EQ(problems(graph, tree / "main.jl"), c.expected) << c.name;
  }
}

TEST(IncludeGraph, CycleOfTwoFilesWithOneOrBothExamined) {
  // The include in b.jl stands on the second line but still has index 0, since the assignment
  // before it is not an include call.
  std::vector<Source> files = {{"a.jl", "include(\"b.jl\")\n"}, {"b.jl", "x = 1\ninclude(\"a.jl\")\n"}};
  TempTree both;
  IncludeGraph graph = graph_of(both, files);
  EXPECT_EQ(problems(graph, both / "a.jl"), (std::vector<IncludeProblem>{{"b.jl", 0, K::Cycle}}));
  EXPECT_EQ(problems(graph, both / "b.jl"), (std::vector<IncludeProblem>{{"a.jl", 0, K::Cycle}}));
  // b.jl is read from disk during the search.
  TempTree one;
  graph = graph_of(one, files, {"a.jl"});
  EXPECT_EQ(problems(graph, one / "a.jl"), (std::vector<IncludeProblem>{{"b.jl", 0, K::Cycle}}));
  // b.jl took part in the search without being an entry, so only a.jl is counted.
  EXPECT_EQ(graph.file_count(), 1u);
}

TEST(IncludeGraph, DeviceIncludedByAFileOnDiskIsNotRead) {
  TempTree tree;
  IncludeGraph graph =
      graph_of(tree, {{"main.jl", "include(\"b.jl\")\n"}, {"b.jl", "include(\"/dev/zero\")\n"}}, {"main.jl"});
  // The bad include belongs to b.jl, which is not examined, so main.jl has no problem of its own.
  // Reading /dev/zero would never reach an end.
  EXPECT_TRUE(problems(graph, tree / "main.jl").empty());
}

// Every file of a long chain is in one cycle; the search must neither recurse
// nor repeat itself per call.
TEST(IncludeGraph, LongChainBackToTheStart) {
  TempTree tree;
  constexpr int LENGTH = 2000;
  std::vector<Source> files;
  // The modulo closes the ring: f1999.jl includes file (1999 + 1) % 2000, which is f0.jl.
  for (int i = 0; i < LENGTH; ++i)
    files.push_back({fmt::format("f{}.jl", i), fmt::format("include(\"f{}.jl\")\n", (i + 1) % LENGTH)});
  IncludeGraph graph = graph_of(tree, files);
  EXPECT_EQ(graph.file_count(), static_cast<size_t>(LENGTH));
  EXPECT_EQ(problems(graph, tree / "f1999.jl"), (std::vector<IncludeProblem>{{"f0.jl", 0, K::Cycle}}));
}

TEST(IncludeGraph, LookupComparesPathsWithoutCurrentComponents) {
  TempTree tree;
  tree.file("main.jl", "include(\"gone.jl\")\n");
  testing::ScopedWorkingDirectory cwd(tree.root());
  IncludeGraph graph = build_include_graph(
      std::vector<IncludeGraphEntry>{{"./main.jl", syntax::parse_source("include(\"gone.jl\")\n").root}});
  // The entry was given as ./main.jl and is found under both spellings; a path that is no entry
  // yields an empty result.
  EXPECT_EQ(graph.problems_of("main.jl").size(), 1u);
  EXPECT_EQ(graph.problems_of("./main.jl").size(), 1u);
  EXPECT_TRUE(graph.problems_of("other.jl").empty());
}

}  // namespace
}  // namespace quelm::linter
