// A package in the workspace is linted by the server as `quelm lint` of its
// folder lints it: the same library context, the same files around each
// file for the unused imports, and the same rules, with the seven
// project-context rules added for the package's own files (the server holds
// the index they need; the command line runs them when they are selected).
// The fixture's package `uses` a package the index lacks (so its module's
// names are not all known) and declares no dependency, has a keyword
// default that reads an import, and a benchmark folder whose driver
// includes its siblings, one of which imports what another uses.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings.hpp"
#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "discovery/input_files.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "ide/diagnostics/lint_document.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_files.hpp"
#include "linter/rule_set.hpp"
#include "server/documents/config_state.hpp"
#include "server/documents/document_config.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
namespace {

namespace fs = std::filesystem;

const char* const PROJECT = "name = \"P\"\nuuid = \"a0000000-0000-0000-0000-00000000000a\"\n";
const char* const ENTRY = "module P\nusing Unknown\nusing LinearAlgebra: norm\ninclude(\"a.jl\")\nend\n";
const char* const PART = "scaled(v; norm::Function = norm) = length(v) == 0 ? v : v / norm(v)\n";
const char* const DRIVER = "include(\"first.jl\")\ninclude(\"second.jl\")\n";
const char* const FIRST = "using Zygote: pullback\nf() = 1\n";
const char* const SECOND = "g(h) = pullback(h)\n";

// One finding as both report it.
std::string line_of(const linter::Diagnostic& d) {
  return std::string(d.rule) + " " + std::to_string(d.range.start) + ".." + std::to_string(d.range.end) + " " +
         d.message.body;
}

class WorkspaceLint : public ::testing::Test {
 protected:
  WorkspaceLint() {
    root = tree.folder("P");
    tree.file("P/Project.toml", PROJECT);
    tree.file("P/src/P.jl", ENTRY);
    tree.file("P/src/a.jl", PART);
    tree.file("P/perf/run.jl", DRIVER);
    tree.file("P/perf/first.jl", FIRST);
    tree.file("P/perf/second.jl", SECOND);
    auto found = discovery::collect_input_files(std::span(&root, 1), discovery::ExcludeFilter{});
    for (const discovery::InputFile& file : *found) files.push_back(file.path);
  }

  // As the analysis thread stores the workspace of the root.
  void store_workspace() {
    db::apply_library_index(database, index());
    db::set_root_files(database, files);
    db::update_project_files(database, {{"P", root / "Project.toml"}});
  }

  env::LibraryIndex index() const {
    env::LibraryIndex built = env::build_base_index();
    built.packages.insert_or_assign("P",
                                    std::make_shared<const semantic::PackageSummary>(env::harvest_package(root, "P")));
    built.roots.insert_or_assign("P", root);
    built.workspaces.push_back("P");
    built.declared_deps.insert_or_assign("P", std::make_shared<const env::NameSet>());
    return built;
  }

  std::vector<std::string> server_findings(const fs::path& file, const LintConfig& lint) {
    std::vector<std::string> lines;
    db::SourceFile source = *database.source_file_for_path(file);
    for (const linter::Diagnostic& d : lint_stored_document(database, source, file, lint)) lines.push_back(line_of(d));
    return lines;
  }

  // `quelm lint P`, with the library index when the rules need it, as the
  // command line builds it then.
  std::map<fs::path, std::vector<std::string>> cli_findings(const config::Settings& settings) {
    std::optional<linter::ProjectLibrary> project_library;
    linter::ProjectContext project;
    env::LibraryIndex library = index();
    if (linter::needs_library_index(linter::rules_for_run(settings, settings.julia_version))) {
      project_library.emplace(library);
      project = {linter::ProjectContextKind::Library, nullptr, &*project_library};
    }
    discovery::ExcludeFilter filter;
    auto outcome = linter::lint_files({std::span(&root, 1), &settings, &filter, std::nullopt, &project});
    std::map<fs::path, std::vector<std::string>> lines;
    for (const linter::FileLintResult& result : outcome->results)
      for (const linter::Diagnostic& d : result.diagnostics) lines[*result.path].push_back(line_of(d));
    return lines;
  }

  // What the server publishes for each file: `quelm lint P` with the seven
  // project-context rules selected for the package's own files, `quelm lint
  // P` with the settings alone for the others.
  std::map<fs::path, std::vector<std::string>> expected_findings(const config::Settings& settings) {
    config::Settings with_project = settings;
    for (std::string_view id : linter::PROJECT_CONTEXT_RULES) with_project.lint.extend_select.emplace_back(id);
    std::map<fs::path, std::vector<std::string>> plain = cli_findings(settings);
    std::map<fs::path, std::vector<std::string>> project = cli_findings(with_project);
    std::map<fs::path, std::vector<std::string>> expected;
    for (const fs::path& file : files) expected[file] = in_package(file) ? project[file] : plain[file];
    return expected;
  }

  bool in_package(const fs::path& file) const { return file.parent_path() == root / "src"; }

  testing::TempTree tree;
  fs::path root;
  std::vector<fs::path> files;
  db::AnalysisDatabase database;
};

bool has(const std::vector<std::string>& lines, std::string_view text) {
  return std::ranges::any_of(lines, [&](const std::string& line) { return line.find(text) != line.npos; });
}

TEST_F(WorkspaceLint, EveryFileHasTheFindingsOfTheCommandLine) {
  store_workspace();
  std::shared_ptr<const LintConfig> lint = ConfigState().default_config()->lint;
  std::map<fs::path, std::vector<std::string>> expected = expected_findings(config::Settings{});
  for (const fs::path& file : files) EXPECT_EQ(server_findings(file, *lint), expected[file]) << file;
  // What the fixture shows: a project-context rule judges a package file,
  // and a file outside the package gets none of them; the import read by a
  // keyword default and the import a sibling uses are not reported unused.
  EXPECT_TRUE(has(expected[root / "src/P.jl"], "unresolved-import"));
  for (const fs::path& file : files) {
    if (in_package(file)) continue;
    for (std::string_view id : linter::PROJECT_CONTEXT_RULES) EXPECT_FALSE(has(expected[file], id)) << file;
  }
  EXPECT_FALSE(has(expected[root / "src/P.jl"], "`norm` is imported"));
  EXPECT_FALSE(has(expected[root / "perf/first.jl"], "`pullback` is imported"));
  // Judged in its package, P's unknown `using` leaves the emptiness test
  // unjudged, as the command line leaves it with the seven rules selected;
  // the command line without them lints the file standalone and reports it.
  EXPECT_FALSE(has(expected[root / "src/a.jl"], "length-zero"));
  EXPECT_TRUE(has(cli_findings(config::Settings{})[root / "src/a.jl"], "length-zero"));
}

// With a project-context rule selected, files outside the package are
// judged against the library too: the command line builds its index, the
// server reads the stored one.
TEST_F(WorkspaceLint, WithALibraryRuleBothJudgeInTheLibrary) {
  store_workspace();
  config::Settings settings;
  settings.lint.extend_select.emplace_back("undefined-name");
  std::vector<std::string> messages;
  SharedDocumentConfig config = lsp_rule_sets(settings, config::ConfigSource{}, messages);
  ASSERT_TRUE(config->lint->judged_in_library);
  std::map<fs::path, std::vector<std::string>> expected = expected_findings(settings);
  for (const fs::path& file : files) EXPECT_EQ(server_findings(file, *config->lint), expected[file]) << file;
  // The sibling's import, read in the driver's include component, defines
  // the name the other sibling calls.
  EXPECT_FALSE(has(expected[root / "perf/second.jl"], "undefined-name"));
}

// The text road (an edit the database has not stored yet) lints in the same
// setting, so code actions and pulled diagnostics agree with the published.
TEST_F(WorkspaceLint, TheTextRoadLintsInTheSameSetting) {
  store_workspace();
  std::shared_ptr<const LintConfig> lint = ConfigState().default_config()->lint;
  for (const fs::path& file : files) {
    db::SourceFile source = *database.source_file_for_path(file);
    std::string text(*database.source_file_text(source));
    std::vector<std::string> stored = server_findings(file, *lint);
    std::vector<std::string> from_text;
    for (const linter::Diagnostic& d : lint_text_in_workspace(database, file, text, *lint))
      from_text.push_back(line_of(d));
    EXPECT_EQ(from_text, stored) << file;
  }
}

}  // namespace
}  // namespace quelm::server
