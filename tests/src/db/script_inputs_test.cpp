/*
 * Loads scripts and the files they include into a database and checks the program assembled for
 * each entry script. A load has two steps, discovery of the includes on disk and then an update of
 * the database, and load_scripts does both. The tests cover which modules a file ends up in, when
 * an answer counts as incomplete, and how little is written or run again when little has changed.
 */
#include "db/script_inputs.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/script_queries.hpp"
#include "env/script_discovery.hpp"
#include "src/db/workspace_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::db {
namespace {

namespace fs = std::filesystem;

// `held` maps paths to texts that take the place of what is on disk. By default there are none.
void load_scripts(AnalysisDatabase& db, const std::vector<fs::path>& entries, const HeldTexts& held = {}) {
  env::ScriptDiscovery found = env::discover_script_includes(entries);
  update_script_files(db, entries, found.files, held);
}

// Gives one line for each pair of file and module path, so a file included in two modules appears
// twice.
std::vector<std::string> module_paths_of(const semantic::ScriptProgram& program, const fs::path& base) {
  std::vector<std::string> lines;
  for (const auto& [file, paths] : program.file_module_paths) {
    for (const semantic::HostPath& path : paths) {
      lines.push_back(file.lexically_relative(base).string() + " in " + fixture::dotted(path));
    }
  }
  return lines;
}

TEST(ScriptInputs, ProgramsBeforeAndAfterALoad) {
  testing::TempTree tree;
  fs::path main = tree.file("main.jl", "module A\ninclude(\"a.jl\")\nend\ninclude(\"a.jl\")\nx = 1\n");
  tree.file("a.jl", "a = 1\n");
  fs::path other = tree.file("other.jl", "");
  AnalysisDatabase db;
  ScriptProgramsForPaths none = script_program_for_path(db, std::vector<fs::path>{main});
  EXPECT_TRUE(none.programs.empty());
  EXPECT_TRUE(none.incomplete);
  // Asking about no entries at all is a complete answer, even before the first load.
  EXPECT_FALSE(script_program_for_path(db, {}).incomplete);

  mark_scripts_pending(db);
  EXPECT_TRUE(scripts_pending(db));
  load_scripts(db, {main});
  EXPECT_FALSE(scripts_pending(db));
  ScriptProgramsForPaths loaded = script_program_for_path(db, std::vector<fs::path>{main});
  ASSERT_EQ(loaded.programs.size(), 1u);
  EXPECT_FALSE(loaded.incomplete);
  const semantic::ScriptProgram& program = *loaded.programs[0];
  EXPECT_FALSE(program.incomplete);
  // a.jl is included once inside `A` and once at the top level, so it is listed under both, and
  // its name `a` is found in both modules below.
  EXPECT_EQ(module_paths_of(program, tree.root()),
            (std::vector<std::string>{"a.jl in -", "a.jl in A", "main.jl in -"}));
  EXPECT_TRUE(program.modules.at({"A"}).names.contains("a"));
  EXPECT_TRUE(program.modules.at({}).names.contains("a"));

  // An entry the last load was not given: a program of its own without
  // loaded text, and the answer is incomplete.
  ScriptProgramsForPaths unknown = script_program_for_path(db, std::vector<fs::path>{main, other});
  ASSERT_EQ(unknown.programs.size(), 2u);
  EXPECT_TRUE(unknown.incomplete);
  EXPECT_TRUE(unknown.programs[1]->incomplete);
  EXPECT_EQ(module_paths_of(*unknown.programs[1], tree.root()), (std::vector<std::string>{"other.jl in -"}));
}

TEST(ScriptInputs, CyclesAndMissingFilesMakeTheProgramIncomplete) {
  testing::TempTree tree;
  fs::path a = tree.file("a.jl", "include(\"b.jl\")\n");
  tree.file("b.jl", "include(\"a.jl\")\ninclude(\"missing.jl\")\n");
  AnalysisDatabase db;
  load_scripts(db, {a});
  std::shared_ptr<const semantic::ScriptProgram> program =
      script_program_for_path(db, std::vector<fs::path>{a}).programs[0];
  EXPECT_TRUE(program->incomplete);
  // missing.jl keeps its place in the program though there is no such file, and the include that
  // leads back to a.jl adds no second line for it.
  EXPECT_EQ(module_paths_of(*program, tree.root()),
            (std::vector<std::string>{"a.jl in -", "b.jl in -", "missing.jl in -"}));
}

TEST(ScriptInputs, TheSameLoadTwiceWritesNothing) {
  testing::TempTree tree;
  fs::path main = tree.file("main.jl", "include(\"a.jl\")\n");
  tree.file("a.jl", "a = 1\n");
  AnalysisDatabase db;
  load_scripts(db, {main});
  query::Revision before = db.query_handle().revision();
  load_scripts(db, {main});
  EXPECT_EQ(db.query_handle().revision(), before);
  mark_scripts_pending(db);
  mark_scripts_pending(db);
  // The second mark finds the scripts already pending and writes nothing, so the two marks cost
  // one revision.
  EXPECT_EQ(db.query_handle().revision(), before + 1);
  load_scripts(db, {main});
  // The files are unchanged, but the load still has to clear the pending mark, which is the second
  // revision.
  EXPECT_EQ(db.query_handle().revision(), before + 2);
  EXPECT_FALSE(scripts_pending(db));
}

TEST(ScriptInputs, HeldTextsStandInAndEditsRerunOneFile) {
  testing::TempTree tree;
  fs::path main = tree.file("main.jl", "include(\"a.jl\")\ninclude(\"b.jl\")\n");
  fs::path a = tree.file("a.jl", "a = 1\n");
  tree.file("b.jl", "b = 1\n");
  AnalysisDatabase db;
  load_scripts(db, {main}, {{a, std::make_shared<const std::string>("held = 1\n")}});
  std::vector<fs::path> entries{main};
  EXPECT_TRUE(script_program_for_path(db, entries).programs[0]->modules.at({}).names.contains("held"));

  fixture::QueryRunLog log;
  db.set_observer(&log);
  db.set_file_text(a, std::make_shared<const std::string>("edited = 1\n"));
  EXPECT_TRUE(script_program_for_path(db, entries).programs[0]->modules.at({}).names.contains("edited"));
  // Each run adds one name, so a single `parsed_document` and a single `script_file` mean that
  // main.jl and b.jl were left alone.
  EXPECT_EQ(log.take_ran(),
            (std::vector<std::string>{"parsed_document", "script_file", "script_program", "semantic_model"}));
  db.set_observer(nullptr);
}

}  // namespace
}  // namespace quelm::db
