// The analysis thread with its script loader: an open script's includes are
// linted as one program with the entry point, loads follow the documents'
// entry points, and a closed document drops out of them.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "config/settings.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "server/documents/document_config.hpp"
#include "src/server/analysis_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
using quelm::protocol::LspDiagnostic;
namespace analysis_scripts_test {

namespace fs = std::filesystem;

// "undefined-name" on for every file, so that a file outside any script
// project reports the names it does not know.
std::shared_ptr<const LintConfig> scripts_lint(const fs::path& config_file, std::vector<fs::path> entry_points) {
  config::Settings settings;
  settings.entry_points = std::move(entry_points);
  settings.lint.extend_select.emplace_back("undefined-name");
  std::vector<std::string> messages;
  return lsp_rule_sets(settings, {config::ConfigSourceKind::Project, config_file}, messages)->lint;
}

class ScriptsLoop : public analysis_fixture::AnalysisWiring {
 public:
  ScriptsLoop() : AnalysisWiring("test-scripts-pool") {
    inputs = make_inputs();
    thread =
        Thread("test-scripts", [inputs = std::move(inputs)]() mutable { analysis_thread_main(std::move(inputs)); });
  }
  ~ScriptsLoop() {
    updates.sender.reset();
    if (thread.joinable()) thread.join();
  }

  void update(const fs::path& path, std::string text, uint64_t generation, std::shared_ptr<const LintConfig> lint) {
    DocumentUpdate message = analysis_fixture::document_update(path.filename().string(), std::move(text), generation,
                                                               std::nullopt, path.parent_path());
    message.lint = std::move(lint);
    ASSERT_TRUE(updates.sender.send(std::move(message)));
    hooks->wait_idle();
  }

  // The rule ids of each lint result of `name` so far, in order, and
  // whether a diagnostic refresh was asked for.
  std::vector<std::vector<std::string>> codes_of(const std::string& name) {
    while (std::optional<OutboundMessage> message = outbound.receiver.try_recv().value) {
      if (std::holds_alternative<DiagnosticRefresh>(message->value)) ++refreshes;
      auto* lint = std::get_if<LintDiagnostics>(&message->value);
      if (!lint) continue;
      std::vector<std::string> codes;
      for (const LspDiagnostic& diagnostic : lint->diagnostics) codes.push_back(diagnostic.code.value_or(""));
      results[fs::path(lint->uri).filename().string()].push_back(std::move(codes));
    }
    return results[name];
  }

  AnalysisInputs inputs;
  Thread thread;
  std::map<std::string, std::vector<std::vector<std::string>>> results;
  int refreshes = 0;
};

const std::vector<std::string> UNDEFINED = {"undefined-name"};
const std::vector<std::string> CLEAN = {};

TEST(AnalysisScripts, AnIncludedFileKnowsItsEntryPointsNames) {
  quelm::testing::TempTree tree;
  fs::path config = tree.file("quelm.toml", "");
  fs::path main = tree.file("main.jl", "const LIMIT = 3\ninclude(\"part.jl\")\n");
  fs::path part = tree.file("part.jl", "limit() = LIMIT\n");
  std::shared_ptr<const LintConfig> scripts = scripts_lint(config, {"main.jl"});
  std::shared_ptr<const LintConfig> no_scripts = scripts_lint(config, {});

  ScriptsLoop loop;
  // Without entry points the file stands alone.
  loop.update(part, "limit() = LIMIT\n", 1, no_scripts);
  EXPECT_EQ(loop.codes_of("part.jl"), std::vector<std::vector<std::string>>{UNDEFINED});

  // Opened with the entry point: the load is installed and a refresh asked
  // for, after which the file is linted within its program.
  loop.update(part, "limit() = LIMIT\n", 2, scripts);
  (void)loop.codes_of("part.jl");
  EXPECT_GE(loop.refreshes, 1);
  loop.update(part, "limit() = LIMIT\n", 2, scripts);
  EXPECT_EQ(loop.codes_of("part.jl").back(), CLEAN);

  // The entry point's unsaved text stands in for its file.
  loop.update(main, "const OTHER = 3\ninclude(\"part.jl\")\n", 3, scripts);
  loop.update(part, "limit() = LIMIT\n", 4, scripts);
  EXPECT_EQ(loop.codes_of("part.jl").back(), UNDEFINED);

  // Closed, the entry point is read from disk again.
  ASSERT_TRUE(loop.sync.sender.send(SyncMessage{SyncMessage::Reload{main}}));
  loop.hooks->wait_idle();
  loop.update(part, "limit() = LIMIT\n", 5, scripts);
  EXPECT_EQ(loop.codes_of("part.jl").back(), CLEAN);
}

// A re-sent document (a refresh lints every open document again) asks for
// no load: otherwise each install's refresh would start the next load.
TEST(AnalysisScripts, AReSentDocumentAsksForNoLoad) {
  quelm::testing::TempTree tree;
  fs::path config = tree.file("quelm.toml", "");
  tree.file("main.jl", "include(\"part.jl\")\n");
  fs::path part = tree.file("part.jl", "x = 1\n");
  std::shared_ptr<const LintConfig> scripts = scripts_lint(config, {"main.jl"});

  ScriptsLoop loop;
  loop.update(part, "x = 1\n", 1, scripts);
  auto count_installs = [&] {
    std::vector<std::string> phases = loop.hooks->phases();
    return std::ranges::count(phases, "script install");
  };
  EXPECT_EQ(count_installs(), 1);
  for (int i = 0; i < 3; ++i) loop.update(part, "x = 1\n", 1, scripts);
  EXPECT_EQ(count_installs(), 1);
}

}  // namespace analysis_scripts_test
}  // namespace quelm::server
