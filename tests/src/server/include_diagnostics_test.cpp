// The include problems after library updates: each missing include and each
// include closing a cycle at every literal with its text, lists cleared once
// they no longer apply, positions in the negotiated encoding.

#include "server/analysis/include_diagnostics.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/analysis/analysis_thread.hpp"
#include "server/documents/config_state.hpp"
#include "server/jobs/read_jobs.hpp"
#include "src/db/workspace_fixture.hpp"
#include "src/server/analysis_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
using quelm::protocol::LspDiagnostic;
namespace include_diagnostics_test {

using text::PositionEncoding;

// Applies library updates to an analysis state on the test's own thread and reads back the
// messages it sends. A test writes Julia files, calls `make_state` with an encoding, then `load`,
// which indexes the files as they are on disk at that moment. `take` empties the outbound channel
// into short lines, so a second call shows only what came after the first. Later updates go to the
// same state, which is how tests see lists replaced, cleared or left unsent.
class IncludeDiagnosticsAfterUpdates : public ::testing::Test {
 protected:
  // Replaces an earlier state, which is how one test can go through two encodings. The channels
  // stay the same, so messages not yet taken remain in them.
  void make_state(PositionEncoding encoding) {
    state.emplace(AnalysisEnds{outbound.sender, done.sender, pool.sender, encoding, true, nullptr});
  }
  // The receiver goes along so that document updates still queued can be taken in with the index.
  void load() {
    state->apply_library(LibraryUpdate{LibraryUpdate::Index{db::fixture::fixture_index({{"P", tree / "P"}})}},
                         updates.receiver);
  }
  std::string uri(const std::string& relative) const { return "file://" + (tree / relative).string(); }

  // The messages of one update: "include <relative> <n>" with each
  // diagnostic as "<severity> <line>:<character>-<line>:<character> <message>",
  // then the refreshes.
  std::vector<std::string> take() {
    std::vector<std::string> lines;
    // Ends at the first empty receive without waiting, which is enough because the updates ran on
    // this thread. Message kinds not named below are dropped.
    while (std::optional<OutboundMessage> message = outbound.receiver.try_recv().value) {
      if (auto* include = std::get_if<IncludeDiagnostics>(&message->value)) {
        // `uri("")` is the tree's folder with its closing slash, so the cut leaves a path such as
        // "P/src/P.jl".
        std::string relative = include->uri.substr(uri("").size());
        lines.push_back("include " + relative + " " + std::to_string(include->diagnostics.size()));
        for (const LspDiagnostic& d : include->diagnostics)
          lines.push_back(std::to_string(d.severity) + " " + std::to_string(d.range.start.line) + ":" +
                          std::to_string(d.range.start.character) + "-" + std::to_string(d.range.end.line) + ":" +
                          std::to_string(d.range.end.character) + " " + d.message);
      } else if (std::holds_alternative<DiagnosticRefresh>(message->value)) {
        lines.push_back("refresh");
      } else if (std::holds_alternative<InlayHintRefresh>(message->value)) {
        lines.push_back("inlay refresh");
      }
    }
    return lines;
  }

  testing::TempTree tree;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<DiagnosticsDone> done = make_channel<DiagnosticsDone>();
  // No worker reads this channel: lint tasks stay queued, and a test can check that one was sent.
  Channel<Task> pool = make_channel<Task>();
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  // Optional because the encoding is chosen in each test, after the fixture is built.
  std::optional<AnalysisThread> state;
};

TEST_F(IncludeDiagnosticsAfterUpdates, AMissingFileIncludedTwiceIsReportedAtBothLiteralsUntilItExists) {
  tree.file("P/src/P.jl", "module P\ninclude(\"gone.jl\")\ninclude(\"gone.jl\")\nend\n");
  make_state(PositionEncoding::Utf16);
  load();
  const std::string missing = "cannot resolve include: \"gone.jl\" was not found";
  // The range covers the text between the quotes: `include("` takes columns 0 to 8, and the seven
  // characters of gone.jl run from 9 to 16, the end not included.
  EXPECT_EQ(take(), (std::vector<std::string>{"include P/src/P.jl 2", "1 1:9-1:16 " + missing, "1 2:9-2:16 " + missing,
                                              "refresh", "inlay refresh"}));
  tree.file("P/src/gone.jl", "g = 1\n");
  load();
  // An empty list is sent once to clear the two problems. The third load finds nothing to clear,
  // so only the refreshes follow.
  EXPECT_EQ(take(), (std::vector<std::string>{"include P/src/P.jl 0", "refresh", "inlay refresh"}));
  load();
  EXPECT_EQ(take(), (std::vector<std::string>{"refresh", "inlay refresh"}));
}

TEST_F(IncludeDiagnosticsAfterUpdates, AnIncludeClosingACycleIsAWarningAtEachLiteralOfItsText) {
  tree.file("P/src/P.jl", "module P\ninclude(\"a.jl\")\nend\n");
  tree.file("P/src/a.jl", "include(\"b.jl\")\n");
  // a.jl includes b.jl, and b.jl closes the cycle by including a.jl twice. Only b.jl is reported,
  // with severity 2 where a missing file has 1. In the second line "x = 1; " moves the literal by
  // 7, from column 9 to 16.
  tree.file("P/src/b.jl", "include(\"a.jl\")\nx = 1; include(\"a.jl\")\n");
  make_state(PositionEncoding::Utf16);
  load();
  const std::string cycle = "include cycle: \"a.jl\" transitively includes this file";
  std::vector<std::string> lines = take();
  EXPECT_EQ(lines, (std::vector<std::string>{"include P/src/b.jl 2", "2 0:9-0:13 " + cycle, "2 1:16-1:20 " + cycle,
                                             "refresh", "inlay refresh"}));
}

TEST_F(IncludeDiagnosticsAfterUpdates, PositionsCountInTheNegotiatedEncoding) {
  // The first character takes four bytes in UTF-8 and two units in UTF-16. Fifteen more characters
  // come before the file name, so it starts at column 17 in UTF-16 and at 19 in UTF-8.
  tree.file("P/src/P.jl", "module P\n\xF0\x9F\x98\x80 = 1; include(\"gone.jl\")\nend\n");
  const std::string missing = "cannot resolve include: \"gone.jl\" was not found";
  make_state(PositionEncoding::Utf16);
  load();
  // Index 1 is the first diagnostic; index 0 is the "include" line with the count.
  EXPECT_EQ(take().at(1), "1 1:17-1:24 " + missing);
  make_state(PositionEncoding::Utf8);
  load();
  EXPECT_EQ(take().at(1), "1 1:19-1:26 " + missing);
}

TEST_F(IncludeDiagnosticsAfterUpdates, APackageUpdateRefreshesThemWithoutAnInlayHintRefresh) {
  tree.file("P/src/P.jl", "module P\nend\n");
  make_state(PositionEncoding::Utf16);
  // The messages of this first index are taken out at once, so that the later list holds those of
  // the package update alone.
  load();
  (void)take();
  tree.file("P/src/P.jl", "module P\ninclude(\"gone.jl\")\nend\n");
  // No document update carries the new text in this test, so the database is told to read the file
  // again before the package update is applied.
  state->database().reload_file_text(tree / "P/src/P.jl");
  env::LibraryIndex again = db::fixture::fixture_index({{"P", tree / "P"}});
  state->apply_library(LibraryUpdate{LibraryUpdate::Package{"P", again.packages.at("P")}}, updates.receiver);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"include P/src/P.jl 1",
                                      "1 1:9-1:16 cannot resolve include: \"gone.jl\" was not found", "refresh"}));
}

// A file renamed as an editor does it: the include edited in the open
// document, saved, the file moved; the re-index of the save can arrive
// before the edit is taken in. The problems are those of the edited text,
// and the edit is still linted.
TEST_F(IncludeDiagnosticsAfterUpdates, AnEditQueuedBeforeTheIndexIsTheTextTheyAreOf) {
  tree.file("P/src/P.jl", "module P\ninclude(\"util.jl\")\nend\n");
  // The missing include stands in the file that gets renamed, so its problem has to move from the
  // old path to the new one.
  tree.file("P/src/util.jl", "include(\"gone.jl\")\n");
  make_state(PositionEncoding::Utf16);
  load();
  const std::string gone = "1 0:9-0:16 cannot resolve include: \"gone.jl\" was not found";
  EXPECT_EQ(take(), (std::vector<std::string>{"include P/src/util.jl 1", gone, "refresh", "inlay refresh"}));
  const std::string edited = "module P\ninclude(\"helpers.jl\")\nend\n";
  tree.file("P/src/P.jl", edited);
  std::filesystem::rename(tree / "P/src/util.jl", tree / "P/src/helpers.jl");
  // Sent but not applied: the edit waits in the channel until `apply_library` is given the
  // receiver.
  ASSERT_TRUE(updates.sender.send(analysis_fixture::document_update("P.jl", edited, 1, std::nullopt, tree / "P/src")));
  env::LibraryIndex again = db::fixture::fixture_index({{"P", tree / "P"}});
  // P.jl must be read with the edit, which names helpers.jl. Its former text names util.jl, which
  // is gone from the disk by now. The expected lines hold no problem for P.jl, one for helpers.jl
  // and an empty list that clears util.jl.
  state->apply_library(LibraryUpdate{LibraryUpdate::Package{"P", again.packages.at("P")}}, updates.receiver);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"include P/src/helpers.jl 1", gone, "include P/src/util.jl 0", "refresh"}));
  // The edit taken in during the library update must still lead to a task for the pool.
  EXPECT_TRUE(pool.receiver.has_queued());
}

TEST_F(IncludeDiagnosticsAfterUpdates, PulledDiagnosticsTakeTheListOfTheirOwnFile) {
  tree.file("P/src/P.jl", "module P\ninclude(\"gone.jl\")\ninclude(\"a.jl\")\nend\n");
  tree.file("P/src/a.jl", "include(\"also_gone.jl\")\n");
  make_state(PositionEncoding::Utf16);
  load();
  db::DbSnapshot snapshot = state->database().clone("test");
  // The "./" in the path checks that a file is found under another spelling of its path.
  EXPECT_EQ(include_diagnostics_for_path(snapshot, tree / "P/src/./a.jl", PositionEncoding::Utf16).size(), 1u);
  // Only gone.jl counts here. The missing file included by a.jl belongs to the list of a.jl,
  // although P.jl includes that file.
  EXPECT_EQ(include_diagnostics_for_path(snapshot, tree / "P/src/P.jl", PositionEncoding::Utf16).size(), 1u);
  EXPECT_TRUE(include_diagnostics_for_path(snapshot, tree / "P/src/other.jl", PositionEncoding::Utf16).empty());
}

// Kind 4 gives the file's include problems after its own findings.
TEST_F(IncludeDiagnosticsAfterUpdates, PulledDiagnosticsEndWithTheFilesIncludeItems) {
  const std::string text = "module P\ninclude(\"gone.jl\")\nend\n";
  tree.file("P/src/P.jl", text);
  make_state(PositionEncoding::Utf16);
  load();
  (void)take();
  // A channel apart from the fixture's, so that the response is the first message in it.
  Channel<OutboundMessage> answers = make_channel<OutboundMessage>();
  jobs::DocumentDiagnostic job{{Responder(protocol::RequestId{int64_t{1}}, answers.sender), tree / "P/src/P.jl",
                                std::make_shared<const OpenDocument>(text)},
                               std::nullopt,
                               ConfigState().default_config()->lint};
  // The job runs to its end here, so the receive on the next line finds the response without
  // waiting.
  execute_read_job(state->database().clone("test"), std::move(job), PositionEncoding::Utf16);
  auto response = std::get<protocol::Response>(std::move(answers.receiver.try_recv().value->value));
  const nlohmann::json& items = response.result["items"];
  // The text has no findings of its own under the default lint settings, so the one item is the
  // include problem.
  ASSERT_EQ(items.size(), 1u) << response.result.dump();
  EXPECT_EQ(items[0]["message"], "cannot resolve include: \"gone.jl\" was not found");
  // Include problems carry no "code" member.
  EXPECT_FALSE(items[0].contains("code"));
}

}  // namespace include_diagnostics_test
}  // namespace quelm::server
