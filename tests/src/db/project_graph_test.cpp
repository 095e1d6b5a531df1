/*
 * Writes small packages into a temporary tree, loads them into a database and checks the include
 * graph built from them: visit order, host modules, edges in both directions, unresolved includes
 * and cycles. GraphText flattens a graph into strings, so that a whole graph can be compared with
 * one expected list. Some tests then change a file's text or the library index and query again,
 * and the last one uses a QueryRunLog to see which queries had to run for it.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/project_queries.hpp"
#include "src/db/workspace_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::db {
namespace {

namespace fs = std::filesystem;

// The graph with paths relative to the tree, one line per fact.
class GraphText {
 public:
  // The kinds of fact follow each other in a fixed order, visited files first, and the expected
  // lists rely on it. Files keep the order of `visited_files`, so those lines also show the order
  // of the walk. Each visited file needs an entry in `host_modules`, since `at` has no fallback.
  GraphText(const ProjectGraph& graph, const fs::path& base) {
    for (const fs::path& file : graph.visited_files) {
      lines.push_back("visited " + rel(file, base) + " host " + fixture::dotted(graph.host_modules.at(file)));
    }
    for (const auto& [from, targets] : graph.includes) {
      for (const fs::path& to : targets) lines.push_back("include " + rel(from, base) + " -> " + rel(to, base));
    }
    for (const auto& [to, sources] : graph.included_by) {
      for (const fs::path& from : sources) lines.push_back("included_by " + rel(to, base) + " <- " + rel(from, base));
    }
    for (const UnresolvedInclude& include : graph.unresolved) {
      lines.push_back("unresolved " + rel(include.from, base) + " \"" + include.literal + "\"");
    }
    for (const IncludeCycle& cycle : graph.cycles) {
      lines.push_back("cycle " + rel(cycle.from, base) + " \"" + cycle.literal + "\" -> " + rel(cycle.to, base));
    }
  }
  std::vector<std::string> lines;

 private:
  // Works on the path text alone and does not touch the disk, so both paths must be spelled from
  // the same root for the result to be the short form used in the expected lines.
  static std::string rel(const fs::path& path, const fs::path& base) { return path.lexically_relative(base).string(); }
};

// The graph is held by the temporary pointer until the end of the return statement. The lines are
// strings of their own, so they outlive it.
std::vector<std::string> graph_lines(const DbSnapshot& db, const testing::TempTree& tree) {
  return GraphText(*project_graph(db), tree.root()).lines;
}

TEST(ProjectGraph, DiamondVisitsTheSharedFileOnceFromTheFirstPath) {
  testing::TempTree tree;
  tree.file("P/src/P.jl", "module P\ninclude(\"b.jl\")\nmodule C\ninclude(\"c.jl\")\nend\nend\n");
  tree.file("P/src/b.jl", "include(\"d.jl\")\n");
  tree.file("P/src/c.jl", "include(\"d.jl\")\n");
  tree.file("P/src/d.jl", "d = 1\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  // The walk is depth first: d.jl comes right after b.jl, before c.jl. The second include of d.jl,
  // from c.jl, adds an edge in each direction but no second visit. Host paths leave out the
  // package's own module, so a file included directly in P shows `-`.
  EXPECT_EQ(graph_lines(db, tree), (std::vector<std::string>{
                                       "visited P/src/P.jl host -",
                                       "visited P/src/b.jl host -",
                                       "visited P/src/d.jl host -",
                                       "visited P/src/c.jl host C",
                                       "include P/src/P.jl -> P/src/b.jl",
                                       "include P/src/P.jl -> P/src/c.jl",
                                       "include P/src/b.jl -> P/src/d.jl",
                                       "include P/src/c.jl -> P/src/d.jl",
                                       "included_by P/src/b.jl <- P/src/P.jl",
                                       "included_by P/src/c.jl <- P/src/P.jl",
                                       "included_by P/src/d.jl <- P/src/b.jl",
                                       "included_by P/src/d.jl <- P/src/c.jl",
                                   }));
  std::optional<SourceFile> d = db.file_id_for_path(tree / "P/src/d.jl");
  std::optional<SourceFile> c = db.file_id_for_path(tree / "P/src/c.jl");
  ASSERT_TRUE(d && c);
  // d.jl keeps the host of the path that reached it first, through b.jl at the top of P. The later
  // path through c.jl would have given `C`.
  EXPECT_TRUE(host_module_of(db, *d)->empty());
  EXPECT_EQ(*host_module_of(db, *c), HostModulePath{"C"});
}

// The harvest follows the includes of every `@static if` branch, so the
// graph reaches their files and reports none of them missing.
TEST(ProjectGraph, IncludesInsideStaticBranchesAreReached) {
  testing::TempTree tree;
  tree.file("P/src/P.jl",
            "module P\n@static if VERSION > v\"1.0\"\n    include(\"b.jl\")\nelse\n    include(\"c.jl\")\nend\nend\n");
  tree.file("P/src/b.jl", "b = 1\n");
  tree.file("P/src/c.jl", "c = 1\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  // A branch opens no module, so both files are hosted directly in the package module.
  EXPECT_EQ(graph_lines(db, tree), (std::vector<std::string>{
                                       "visited P/src/P.jl host -",
                                       "visited P/src/b.jl host -",
                                       "visited P/src/c.jl host -",
                                       "include P/src/P.jl -> P/src/b.jl",
                                       "include P/src/P.jl -> P/src/c.jl",
                                       "included_by P/src/b.jl <- P/src/P.jl",
                                       "included_by P/src/c.jl <- P/src/P.jl",
                                   }));
}

TEST(ProjectGraph, CyclesAndIncludesLeadingNowhere) {
  testing::TempTree tree;
  // The harvest reaches every file but gone.jl, outside.jl too; the cycle
  // closes back into a.jl.
  tree.file("P/src/P.jl", "module P\ninclude(\"a.jl\")\ninclude(\"../../outside.jl\")\ninclude(\"gone.jl\")\nend\n");
  tree.file("P/src/a.jl", "include(\"b.jl\")\n");
  tree.file("P/src/b.jl", "include(\"a.jl\")\n");
  tree.file("outside.jl", "x = 1\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  // The include of a.jl in b.jl is an ordinary edge and a cycle at once, so it shows up under
  // `include`, `included_by` and `cycle`. The include of gone.jl has no target and leaves only its
  // `unresolved` line. `../../outside.jl` is taken from P/src, which puts it at the root of the
  // tree, outside the package.
  EXPECT_EQ(graph_lines(db, tree), (std::vector<std::string>{
                                       "visited P/src/P.jl host -",
                                       "visited P/src/a.jl host -",
                                       "visited P/src/b.jl host -",
                                       "visited outside.jl host -",
                                       "include P/src/P.jl -> P/src/a.jl",
                                       "include P/src/P.jl -> outside.jl",
                                       "include P/src/a.jl -> P/src/b.jl",
                                       "include P/src/b.jl -> P/src/a.jl",
                                       "included_by P/src/a.jl <- P/src/P.jl",
                                       "included_by P/src/a.jl <- P/src/b.jl",
                                       "included_by P/src/b.jl <- P/src/a.jl",
                                       "included_by outside.jl <- P/src/P.jl",
                                       "unresolved P/src/P.jl \"gone.jl\"",
                                       "cycle P/src/b.jl \"a.jl\" -> P/src/a.jl",
                                   }));

  // A file on disk that is no workspace file (the package was not indexed
  // again since the include was typed) leads nowhere too.
  tree.file("P/src/late.jl", "");
  db.set_file_text(tree / "P/src/b.jl", std::make_shared<const std::string>("include(\"late.jl\")\n"));
  std::vector<std::string> lines = graph_lines(db, tree);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "unresolved P/src/b.jl \"late.jl\""), lines.end());
  // The new text of b.jl also dropped its include of a.jl, which was what closed the cycle.
  EXPECT_TRUE(project_graph(db)->cycles.empty());
}

TEST(ProjectGraph, PackagesWalkInNameOrderAndOnce) {
  testing::TempTree tree;
  // Outer's files include Inner's entry file, so Inner is not walked again;
  // Zed has no entry file among the workspace files.
  tree.file("W/src/W.jl", "module W\nmodule Sub\ninclude(\"Inner/src/Inner.jl\")\nend\nend\n");
  tree.file("W/src/Inner/src/Inner.jl", "module Inner\ninclude(\"i.jl\")\nend\n");
  tree.file("W/src/Inner/src/i.jl", "i = 1\n");
  tree.file("Zed/src/other.jl", "z = 1\n");
  AnalysisDatabase db;
  // Given as Zed, W, Inner but walked by name, so Inner goes first. Its entry file is therefore
  // hosted at `-`, although W includes the same file inside `Sub`.
  fixture::load_fixture(db, {{"Zed", tree / "Zed"}, {"W", tree / "W"}, {"Inner", tree / "W/src/Inner"}});
  std::vector<std::string> lines = graph_lines(db, tree);
  // Keeps just the start of the list, where the visited files stand. If fewer than three files
  // were visited, an edge line would move up and the comparison would fail.
  lines.resize(3);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "visited W/src/Inner/src/Inner.jl host -",
                       "visited W/src/Inner/src/i.jl host -",
                       "visited W/src/W.jl host -",
                   }));
  // Catches a fourth visited file, which the cut to three lines would have hidden.
  EXPECT_EQ(project_graph(db)->visited_files.size(), 3u);
}

TEST(ProjectGraph, HostModulePathsBelowThePackageModule) {
  testing::TempTree tree;
  tree.file("P/src/P.jl",
            "module P\ninclude(\"top.jl\")\nmodule A\nmodule B\ninclude(\"ab.jl\")\nend\nend\nend\n"
            "include(\"outer.jl\")\n");
  tree.file("P/src/top.jl", "module Q\ninclude(\"q.jl\")\nend\n");
  tree.file("P/src/q.jl", "");
  tree.file("P/src/ab.jl", "");
  tree.file("P/src/outer.jl", "");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  // Hosts add up along the includes: top.jl sits directly in P and wraps its include in `module
  // Q`, so q.jl is hosted in `Q`. outer.jl is included after the `end` that closes P, and still
  // gets the same empty path as a file directly inside P.
  const std::pair<const char*, HostModulePath> cases[] = {
      {"P/src/P.jl", {}},          {"P/src/top.jl", {}},   {"P/src/q.jl", {"Q"}},
      {"P/src/ab.jl", {"A", "B"}}, {"P/src/outer.jl", {}},
  };
  for (const auto& [relative, host] : cases) {
    std::optional<SourceFile> file = db.file_id_for_path(tree / relative);
    ASSERT_TRUE(file) << relative;
    EXPECT_EQ(*host_module_of(db, *file), host) << relative;
  }
}

TEST(ProjectGraph, AnEditThatKeepsTheIncludesRerunsNoReader) {
  testing::TempTree tree;
  tree.file("P/src/P.jl", "module P\ninclude(\"a.jl\")\nend\n");
  tree.file("P/src/a.jl", "a = 1\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  SourceFile a = *db.file_id_for_path(tree / "P/src/a.jl");
  SourceFile entry = *db.file_id_for_path(tree / "P/src/P.jl");
  // These calls compute the values once before the observer is attached, so the log holds only the
  // work caused by the edit.
  host_module_of(db, a);
  host_module_of(db, entry);
  fixture::QueryRunLog log;
  db.set_observer(&log);

  db.set_file_text(tree / "P/src/a.jl", std::make_shared<const std::string>("a = 2\n"));
  host_module_of(db, a);
  host_module_of(db, entry);
  // Only the parse gave a new value. The includes of a.jl were read again and came out equal, so
  // the run stops there: neither the graph nor the host modules are computed again. Each take
  // empties its list, which leaves the log ready for the next step.
  EXPECT_EQ(log.take_ran(), (std::vector<std::string>{"parsed_document"}));
  EXPECT_EQ(log.take_same(), (std::vector<std::string>{"include_edges"}));

  // A re-index with equal summaries runs the graph again, to an equal value.
  update_library_index(db, fixture::fixture_index({{"P", tree / "P"}}).packages);
  host_module_of(db, a);
  // The graph came out equal, so the host module lookup that reads it did not have to run.
  EXPECT_TRUE(log.take_ran().empty());
  EXPECT_EQ(log.take_same(), (std::vector<std::string>{"project_graph"}));
  // `log` is declared after `db` and destroyed before it, so the database must let go of the
  // pointer first.
  db.set_observer(nullptr);
}

}  // namespace
}  // namespace quelm::db
