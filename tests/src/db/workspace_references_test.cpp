/*
 * Checks which definitions and uses of a workspace's own Julia names the reference index gathers.
 * Each test writes a small source tree, loads it into an AnalysisDatabase and queries either the
 * merged index or the occurrences of one file. index_lines turns the index into text, cutting the
 * words out of the sources by their stored offsets, so one string comparison covers key, file
 * order, range, role and flag. The last test swaps file texts in the loaded database and reads an
 * observer's log to see which queries ran again.
 */
#include "db/workspace_references.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "src/db/workspace_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::db {
namespace {

namespace fs = std::filesystem;

// "NAME A.B|- plain|macro PACKAGE: FILE TEXT def|use FLAG, ...", the text
// being what the range covers.
std::vector<std::string> index_lines(const DbSnapshot& db, const WorkspaceReferenceIndex& index) {
  std::vector<std::string> lines;
  for (const auto& [key, references] : index) {
    std::string line(key.name.view());
    // The key's name keeps the `@` of a macro while the range printed below does not cover it,
    // which is why a line can read "@m - macro P: P.jl m def 1".
    line.append(" ").append(fixture::dotted(key.module_path)).append(key.kind ? " macro " : " plain ");
    line.append(key.package).append(":");
    for (const WorkspaceReference& reference : references) {
      // Offsets are cut from the text of the reference's own file, with the end exclusive, so a
      // range that is off by one shows up as a wrong word in the expected line.
      std::string_view text = *db.source_file_text(reference.file);
      line.append(" ").append(db.source_file_path(reference.file).filename().string()).append(" ");
      line.append(text.substr(reference.start, reference.end - reference.start));
      line.append(reference.definition ? " def " : " use ").append(std::to_string(reference.flag));
    }
    lines.push_back(line);
  }
  return lines;
}

// One module spread over three files, with b.jl included into P itself and c.jl into Inner. The
// key follows the including module and not the file, so `h` is listed under Inner and `f`, `g` and
// `K` under the package's own module.
TEST(WorkspaceReferences, DefinitionsAndUsesAcrossFiles) {
  testing::TempTree tree;
  tree.file("P/src/P.jl",
            "module P\n"
            "include(\"b.jl\")\n"
            "f(x) = g(x)\n"
            "macro m() end\n"
            "local_only = 1\n"
            "@m\n"
            "module Inner\n"
            "include(\"c.jl\")\n"
            "end\n"
            "end\n");
  tree.file("P/src/b.jl", "g(x) = x\nconst K = f(1)\nK\n");
  tree.file("P/src/c.jl", "h() = 1\nh()\n");
  AnalysisDatabase db;
  // The expected lines below follow the order of the keys, `@` before upper case before lower
  // case. Within a line P.jl comes before b.jl for the same reason, so the use of `g` stands ahead
  // of its definition.
  fixture::load_fixture(db, {{"P", tree / "P"}});
  // `local_only` and the module `Inner` are bindings the summary declares as
  // none of its functions, types or constants, so they have no key; the
  // entry file's definitions are in the package's own module.
  EXPECT_EQ(index_lines(db, *workspace_reference_index(db)), (std::vector<std::string>{
                                                                 "@m - macro P: P.jl m def 1 P.jl m use 0",
                                                                 "K - plain P: b.jl K def 1 b.jl K use 0",
                                                                 "f - plain P: P.jl f def 1 b.jl f use 0",
                                                                 "g - plain P: P.jl g use 0 b.jl g def 1",
                                                                 "h Inner plain P: c.jl h def 1 c.jl h use 0",
                                                             }));
}

// Sibling modules see each other through relative usings, import items,
// qualified names and export lists.
TEST(WorkspaceReferences, SiblingModulesOfAPackageSeeEachOther) {
  testing::TempTree tree;
  tree.file("P/src/P.jl", "module P\ninclude(\"types.jl\")\ninclude(\"ops.jl\")\nend\n");
  tree.file("P/src/types.jl",
            "module Types\n"
            "export pkgerror, @check\n"
            "public helper\n"
            "pkgerror(msg) = error(msg)\n"
            "helper() = 1\n"
            "macro check(x) x end\n"
            "end\n");
  tree.file("P/src/ops.jl",
            "module Ops\n"
            "using ..Types\n"
            "using ..Types: helper, pkgerror as perr\n"
            "import P.Types.helper\n"
            "f() = pkgerror(\"x\")\n"
            "g() = helper() + Types.helper() + P.Types.helper() + perr(\"y\")\n"
            "@check 1\n"
            "end\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  std::vector<std::string> lines = index_lines(db, *workspace_reference_index(db));
  // Finds a line by its opening words. The blank at the end of a head such as "helper " stops it
  // from matching a longer name, and an empty string for no match makes the comparison fail with a
  // readable difference.
  auto line_of = [&](std::string_view head) {
    auto found =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(head); });
    return found == lines.end() ? std::string() : *found;
  };
  // Files in path order: ops.jl before types.jl, whose export entries come
  // before the definitions.
  EXPECT_EQ(line_of("@check "), "@check Types macro P: ops.jl check use 0 types.jl check use 0 types.jl check def 1");
  // The renamed item is an occurrence; the uses of its new name are not.
  EXPECT_EQ(line_of("pkgerror "),
            "pkgerror Types plain P: ops.jl pkgerror use 0 ops.jl pkgerror use 0 types.jl pkgerror use 0 "
            "types.jl pkgerror def 1");
  // Two import items, the call through the first one's binding and two
  // qualified names.
  EXPECT_EQ(line_of("helper "),
            "helper Types plain P: ops.jl helper use 0 ops.jl helper use 0 ops.jl helper use 0 ops.jl helper use 0 "
            "ops.jl helper use 0 types.jl helper use 0 types.jl helper def 1");
}

// Another workspace package is reached by its name, from a package and from
// the scripts of the workspace (and the files they include).
TEST(WorkspaceReferences, UsesOfAnotherWorkspacePackageAndOfScriptsCount) {
  testing::TempTree tree;
  tree.file("A/src/A.jl",
            "module A\n"
            "export f, @m\n"
            "include(\"impl.jl\")\n"
            "macro m() end\n"
            "hidden() = 0\n"
            "end\n");
  tree.file("A/src/impl.jl", "f(x) = x\n");
  tree.file("B/src/B.jl",
            "module B\n"
            "using A\n"
            "using A: hidden\n"
            "g() = f(1) + hidden() + A.hidden()\n"
            "@m\n"
            "end\n");
  // `f` is called here without a definition in the script, so the call has to be traced through
  // `using A` to the export list of A.
  tree.file("A/test/runtests.jl", "using A, Test\ninclude(\"api.jl\")\nf(0)\n");
  // No `using` of its own: the names come from the script that includes it.
  tree.file("A/test/api.jl", "f(2)\nA.hidden()\nh = A.f\nlet f = 1\n  f\nend\n");
  // A local rebinding of a package's name is no use of the package.
  tree.file("A/docs/make.jl", "using A\nlet A = (hidden = 1,)\n  A.hidden\nend\n");
  AnalysisDatabase db;
  // The index is built by hand instead of through load_fixture because the scripts have to be
  // added before it is moved into the database.
  env::LibraryIndex index = fixture::fixture_index({{"A", tree / "A"}, {"B", tree / "B"}});
  std::filesystem::path dirs[] = {tree / "A", tree / "B"};
  index.scripts = env::discover_workspace_scripts(dirs);
  apply_library_index(db, std::move(index));
  std::vector<std::string> lines = index_lines(db, *workspace_reference_index(db));
  auto line_of = [&](std::string_view head) {
    auto found =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(head); });
    return found == lines.end() ? std::string() : *found;
  };
  // The uses in api.jl are `f(2)` and the `f` of `A.f`. The `f` bound by `let` and read inside it
  // is a local, so it adds nothing, and the export entry in A.jl counts as a use.
  EXPECT_EQ(line_of("f - plain A:"),
            "f - plain A: A.jl f use 0 impl.jl f def 1 api.jl f use 0 api.jl f use 0 runtests.jl f use 0 "
            "B.jl f use 0");
  // `hidden` is not exported, yet B reaches it three times: as an import item, by the call through
  // that item and as `A.hidden()`. The `A.hidden` in make.jl is missing because `A` is a local
  // there.
  EXPECT_EQ(line_of("hidden - plain A:"),
            "hidden - plain A: A.jl hidden def 1 api.jl hidden use 0 B.jl hidden use 0 B.jl hidden use 0 "
            "B.jl hidden use 0");
  EXPECT_EQ(line_of("@m - macro A:"), "@m - macro A: A.jl m use 0 A.jl m def 1 B.jl m use 0");
  // The scripts are workspace files; each file stands once.
  std::vector<std::string> names;
  // Files come in path order, so docs, src and test of A precede B. api.jl and impl.jl are reached
  // through includes and are still listed once.
  for (SourceFile file : workspace_files(db)) names.push_back(db.source_file_path(file).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"make.jl", "A.jl", "impl.jl", "api.jl", "runtests.jl", "B.jl"}));
}

TEST(WorkspaceReferences, FilesOutsideEveryPackageHaveNone) {
  testing::TempTree tree;
  tree.file("P/src/P.jl", "module P\nf() = 1\nend\n");
  tree.file("script.jl", "f() = 1\nf()\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  // The script defines and calls `f` just as a package file might, but it lies outside P and is
  // not registered as a workspace script. The query still returns a map that can be read, only an
  // empty one.
  SourceFile script = *db.source_file_for_path(tree / "script.jl");
  EXPECT_TRUE(file_workspace_occurrences(db, script)->empty());
}

TEST(WorkspaceReferences, AssignmentsCarryTheWriteFlag) {
  testing::TempTree tree;
  tree.file("P/src/P.jl", "module P\nconst C = 1\nfunction f()\n  global C\n  C = 2\n  C\nend\nend\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  SourceFile entry = *db.file_id_for_path(tree / "P/src/P.jl");
  std::shared_ptr<const WorkspaceOccurrences> occurrences = file_workspace_occurrences(db, entry);
  // Pairs of flag and definition mark, in the order of the occurrence list, so the front pair
  // belongs to `const C = 1` at the top of the module.
  std::vector<std::pair<uint8_t, bool>> flags;
  for (const auto& [key, list] : *occurrences) {
    if (key.name == "C") {
      for (const Occurrence& occurrence : list) flags.emplace_back(occurrence.flag, occurrence.definition);
    }
  }
  // An assertion that ends the test, since front() on an empty vector is undefined.
  ASSERT_FALSE(flags.empty());
  EXPECT_EQ(flags.front(), (std::pair<uint8_t, bool>{1, true}));
  // The bare `C` at the end of the function is a plain read. At least one such pair is asked for,
  // not an exact number, because other mentions of `C` may carry the same pair.
  EXPECT_TRUE(std::count(flags.begin(), flags.end(), std::pair<uint8_t, bool>{0, false}) >= 1);
}

TEST(WorkspaceReferences, AnEditOfOneFileRerunsItsOccurrencesAndTheMerge) {
  testing::TempTree tree;
  tree.file("P/src/P.jl", "module P\ninclude(\"a.jl\")\ninclude(\"b.jl\")\nend\n");
  tree.file("P/src/a.jl", "a() = 1\n");
  tree.file("P/src/b.jl", "b() = a()\n# x\n");
  AnalysisDatabase db;
  fixture::load_fixture(db, {{"P", tree / "P"}});
  // Fills the database before the observer is attached, so that the log holds just the work caused
  // by the edits and not the first build.
  workspace_reference_index(db);
  fixture::QueryRunLog log;
  db.set_observer(&log);

  // The new text adds a second call of `a`, which changes the occurrences of b.jl but not what it
  // includes.
  db.set_file_text(tree / "P/src/b.jl", std::make_shared<const std::string>("b() = a() + a()\n# x\n"));
  std::vector<std::string> lines = index_lines(db, *workspace_reference_index(db));
  EXPECT_EQ(lines.front(), "a - plain P: a.jl a def 1 b.jl a use 0 b.jl a use 0");
  // One run of file_workspace_occurrences is logged although the package has three files: the edit
  // does not reach P.jl and a.jl. include_edges is evaluated too but comes out equal, so it is
  // logged as unchanged.
  EXPECT_EQ(log.take_ran(), (std::vector<std::string>{"file_workspace_occurrences", "parsed_document", "semantic_model",
                                                      "workspace_reference_index"}));
  EXPECT_EQ(log.take_same(), (std::vector<std::string>{"include_edges"}));

  // A comment changes the parse only.
  db.set_file_text(tree / "P/src/b.jl", std::make_shared<const std::string>("b() = a() + a()\n# y\n"));
  // With an equal semantic model nothing that builds on it has to run, so neither the occurrences
  // nor the merged index appear in the log.
  workspace_reference_index(db);
  EXPECT_EQ(log.take_ran(), (std::vector<std::string>{"parsed_document"}));
  EXPECT_EQ(log.take_same(), (std::vector<std::string>{"include_edges", "semantic_model"}));
  // The log is declared after the database and so is destroyed before it. Detaching keeps the
  // database from holding a pointer to a dead observer.
  db.set_observer(nullptr);
}

}  // namespace
}  // namespace quelm::db
