// A package in the workspace is linted by the server as `quelm lint` of its
// folder lints it: the same rules, the same library context, the same files
// around each file for the unused imports. The fixture's package `uses` a
// package the index lacks (so its module's names are not all known), has a
// keyword default that reads an import, and a benchmark folder whose driver
// includes its siblings, one of which imports what another uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/settings.hpp"
#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "discovery/input_files.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_files.hpp"
#include "server/config_state.hpp"
#include "server/document_config.hpp"
#include "server/lint_document.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {
namespace {

namespace fs = std::filesystem;

const char* const PROJECT = "name = \"P\"\nuuid = \"a0000000-0000-0000-0000-00000000000a\"\n";
const char* const ENTRY =
    "module P\nusing Unknown\nusing LinearAlgebra: norm\ninclude(\"a.jl\")\nend\n";
const char* const PART = "scaled(v; norm::Function = norm) = length(v) == 0 ? v : v / norm(v)\n";
const char* const DRIVER = "include(\"first.jl\")\ninclude(\"second.jl\")\n";
const char* const FIRST = "using Zygote: pullback\nf() = 1\n";
const char* const SECOND = "g(h) = pullback(h)\n";

// One finding as both report it.
std::string line_of(const linter::Diagnostic& d) {
  return std::string(d.rule) + " " + std::to_string(d.range.start) + ".." + std::to_string(d.range.end) + " " + d.message.body;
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
  }

  env::LibraryIndex index() const {
    env::LibraryIndex built = env::build_base_index();
    built.packages.insert_or_assign("P",
                                    std::make_shared<const semantic::PackageSummary>(env::harvest_package(root, "P")));
    built.roots.insert_or_assign("P", root);
    built.workspaces.push_back("P");
    return built;
  }

  std::vector<std::string> server_findings(const fs::path& file, const LintConfig& lint) {
    std::vector<std::string> lines;
    db::SourceFile source = *database.source_file_for_path(file);
    for (const linter::Diagnostic& d : lint_stored_document(database, source, file, lint)) lines.push_back(line_of(d));
    return lines;
  }

  // `quelm lint P`, with the library index when `library` is given.
  std::map<fs::path, std::vector<std::string>> cli_findings(const config::Settings& settings,
                                                            const env::LibraryIndex* library) {
    std::optional<linter::ProjectLibrary> project_library;
    linter::ProjectContext project;
    if (library) {
      project_library.emplace(*library);
      project = {linter::ProjectContextKind::Library, nullptr, &*project_library};
    }
    discovery::ExcludeFilter filter;
    auto outcome = linter::lint_files({std::span(&root, 1), &settings, &filter, std::nullopt, &project});
    std::map<fs::path, std::vector<std::string>> lines;
    for (const linter::FileLintResult& result : outcome->results)
      for (const linter::Diagnostic& d : result.diagnostics) lines[*result.path].push_back(line_of(d));
    return lines;
  }

  testing::TempTree tree;
  fs::path root;
  std::vector<fs::path> files;
  db::AnalysisDatabase database;
};

TEST_F(WorkspaceLint, EveryFileHasTheFindingsOfTheCommandLine) {
  store_workspace();
  config::Settings settings;
  std::shared_ptr<const LintConfig> lint = ConfigState().default_config()->lint;
  std::map<fs::path, std::vector<std::string>> expected = cli_findings(settings, nullptr);
  for (const fs::path& file : files) EXPECT_EQ(server_findings(file, *lint), expected[file]) << file;
  // What the fixture shows: the emptiness test of a package file is
  // reported, the import read by a keyword default and the import a sibling
  // uses are not.
  auto has = [&](const fs::path& file, std::string_view text) {
    return std::ranges::any_of(expected[file], [&](const std::string& line) { return line.find(text) != line.npos; });
  };
  EXPECT_TRUE(has(root / "src/a.jl", "length-zero"));
  EXPECT_FALSE(has(root / "src/P.jl", "`norm` is imported"));
  EXPECT_FALSE(has(root / "perf/first.jl", "`pullback` is imported"));
}

// With a project-context rule selected both judge names against the library:
// the command line builds its index, the server reads the stored one.
TEST_F(WorkspaceLint, WithALibraryRuleBothJudgeInThePackage) {
  store_workspace();
  config::Settings settings;
  settings.lint.extend_select.emplace_back("undefined-name");
  std::vector<std::string> messages;
  SharedDocumentConfig config = lsp_rule_sets(settings, config::ConfigSource{}, messages);
  ASSERT_TRUE(config->lint->judged_in_library);
  env::LibraryIndex library = index();
  std::map<fs::path, std::vector<std::string>> expected = cli_findings(settings, &library);
  for (const fs::path& file : files) EXPECT_EQ(server_findings(file, *config->lint), expected[file]) << file;
  // In its package, P's unknown `using` leaves the emptiness test unjudged.
  EXPECT_TRUE(std::ranges::none_of(expected[root / "src/a.jl"],
                                   [](const std::string& line) { return line.starts_with("length-zero"); }));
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
    for (const linter::Diagnostic& d : lint_text_in_workspace(database, file, text, *lint)) from_text.push_back(line_of(d));
    EXPECT_EQ(from_text, stored) << file;
  }
}

}  // namespace
}  // namespace quelm::server
