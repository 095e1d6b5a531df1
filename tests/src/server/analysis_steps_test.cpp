// The analysis thread's state driven phase by phase, its tasks run by a
// one-worker pool: coalescing by generation, one lint at a time, the latest
// updated first, a newer text overtaking the one in flight, reloads, and
// what project-file texts and renames send.

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "db/library_updates.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "src/db/workspace_fixture.hpp"
#include "src/server/analysis_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
namespace analysis_steps_test {

using analysis_fixture::document_update;
using analysis_fixture::insertion_at;

// Plays the analysis thread's loop by hand, on the test's own thread. Lint tasks run on the pool,
// but their ends stay in `done` until settle() or a test takes them. A lint therefore counts as in
// flight for as long as a test needs, and assertions on pending updates do not race with the
// worker.
class Steps {
 public:
  // With `push` false the state runs in pull mode, where finished lints send nothing to
  // `outbound`.
  explicit Steps(bool push = true)
      : state(AnalysisEnds{outbound.sender, done.sender, pool.sender(), text::PositionEncoding::Utf16, push, nullptr}) {
  }

  // Queueing alone starts nothing: schedule_diagnostics() picks the update to lint, and leaves
  // other documents pending while a lint is in flight. Cases that need several updates pending at
  // once queue them directly and schedule afterwards.
  void analyze(DocumentUpdate update) {
    state.queue_document_update(std::move(update));
    state.schedule_diagnostics();
  }
  // Hands the tasks' ends back, as the loop would, until nothing runs.
  void settle() {
    while (state.in_flight()) state.take_done(*done.receiver.recv());
    // take_done() also starts the next pending lint, so one settle() works through the whole
    // queue. Reading `outbound` after the loop puts the results of all those lints in the log.
    log.take_all(outbound.receiver);
  }
  // The URI document_update() gives a bare file name. Reloads and jobs name the same document by
  // path: "a.jl" here is "/w/a.jl" there.
  static std::string uri(const std::string& name) { return "file:///w/" + name; }

  // The order of these members matters: `state` is built from the senders of `outbound`, `done`
  // and `pool`, so they must be declared before it, and it is destroyed before them.
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<DiagnosticsDone> done = make_channel<DiagnosticsDone>();
  // Stands for the thread's input. The state is not given it at construction; tests pass the
  // receiver to apply_sync() and dispatch_read_job(), which take what is still queued on it.
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  TaskPool pool = spawn_task_pool("test-analysis", 1);
  AnalysisThread state;
  analysis_fixture::OutboundLog log;
};

// One row of the scheduling table. `run` does its own checks on the state midway; `lints` is then
// compared with the log as a whole, so an extra, missing or reordered lint fails the case.
struct ScheduleCase {
  const char* name;
  std::function<void(Steps&)> run;  // ends settled
  std::vector<std::string> lints;   // "name@generation count", in order
};

TEST(AnalysisSteps, Scheduling) {
  const ScheduleCase cases[] = {
      {"ten quick edits behind another document's lint make one task at the newest generation",
       [](Steps& s) {
         // Occupies the single lint slot, so that the updates of "a.jl" gather as pending instead
         // of starting.
         s.analyze(document_update("b.jl", "y = 1\n", 1));
         std::string text = "y = 1\n";
         // Generations 2 to 11 are ten edits, each putting one "x" at offset 0.
         for (uint64_t g = 2; g <= 11; ++g) {
           text.insert(text.begin(), 'x');
           s.state.queue_document_update(document_update("a.jl", text, g, insertion_at(0)));
         }
         // Starts nothing, as "b.jl" is still in flight; the update of "a.jl" must still be there
         // to inspect.
         s.state.schedule_diagnostics();
         const DocumentUpdate* queued = s.state.pending_update(Steps::uri("a.jl"));
         ASSERT_TRUE(queued);
         EXPECT_EQ(queued->generation, 11u);
         // Joined edits are kept as a sequence, each relative to the text the one before it left.
         // Ten insertions at offset 0 therefore stay ten equal entries and are not merged into
         // one.
         EXPECT_EQ(queued->edits, std::vector<text::ByteEdit>(10, text::ByteEdit{0, 0, "x"}));
         s.settle();
       },
       {"b.jl@1 0", "a.jl@11 0"}},
      {"an update without edits makes the joined edits absent",
       [](Steps& s) {
         s.analyze(document_update("b.jl", "y = 1\n", 1));
         s.state.queue_document_update(document_update("a.jl", "y = 1\n", 2, insertion_at(0)));
         s.state.queue_document_update(document_update("a.jl", "y = 2\n", 3));
         // This edit only leads from generation 3 to 4. Since nothing tells how generation 3 came
         // from 2, the joined edits must stay absent rather than start again with this one.
         s.state.queue_document_update(document_update("a.jl", "y = 3\n", 4, insertion_at(1)));
         EXPECT_EQ(s.state.pending_update(Steps::uri("a.jl"))->edits, std::nullopt);
         s.settle();
       },
       {"b.jl@1 0", "a.jl@4 0"}},
      {"an older generation is dropped, the same one brings only its configuration",
       [](Steps& s) {
         s.analyze(document_update("b.jl", "y = 1\n", 1));
         s.state.queue_document_update(document_update("a.jl", "y = 4\n", 4, insertion_at(0)));
         s.state.queue_document_update(document_update("a.jl", "y = 3\n", 3));
         // Same generation and same text, as when only the configuration changed: the pending text
         // and its edits must survive, although the resend itself carries no edits.
         DocumentUpdate resend = document_update("a.jl", "y = 4\n", 4);
         auto lint = std::make_shared<const LintConfig>();
         resend.lint = lint;
         s.state.queue_document_update(std::move(resend));
         const DocumentUpdate* queued = s.state.pending_update(Steps::uri("a.jl"));
         EXPECT_EQ(queued->document->text(), "y = 4\n");
         EXPECT_EQ(queued->edits, insertion_at(0));
         // Compares the pointers, so the pending update must hold this very configuration object.
         EXPECT_EQ(queued->lint, lint);
         // The same generation with another text cannot follow the edits.
         s.state.queue_document_update(document_update("a.jl", "y = 5\n", 4));
         EXPECT_EQ(s.state.pending_update(Steps::uri("a.jl"))->edits, std::nullopt);
         s.state.schedule_diagnostics();
         s.settle();
       },
       {"b.jl@1 0", "a.jl@4 0"}},
      {"with nothing in flight the latest updated document goes first",
       [](Steps& s) {
         s.state.queue_document_update(document_update("a.jl", "y = 1\n", 1));
         s.state.queue_document_update(document_update("b.jl", "y = 1\n", 2));
         s.state.queue_document_update(document_update("c.jl", "y = 1\n", 3));
         // The second update of "b.jl" replaces its first and makes it the latest, ahead of "c.jl"
         // at generation 3. Four updates thus leave three lints.
         s.state.queue_document_update(document_update("b.jl", "y = 1\n", 4));
         s.state.schedule_diagnostics();
         EXPECT_EQ(s.state.in_flight(), std::pair(Steps::uri("b.jl"), uint64_t{4}));
         s.settle();
         EXPECT_EQ(s.log.lints().size(), 3u);
         // Keeps the first result only: this case fixes which document starts, not the order of
         // the other two.
         s.log.lines.resize(1);
       },
       {"b.jl@4 0"}},
      {"a reload drops the pending updates of its path, those still on the input too",
       [](Steps& s) {
         s.analyze(document_update("b.jl", "y = 1\n", 1));
         s.state.queue_document_update(document_update("a.jl", "y = 1\n", 2));
         // Sent on the channel but not yet queued in the state, so the reload has to look in both
         // places.
         ASSERT_TRUE(s.updates.sender.send(document_update("a.jl", "y = 2\n", 3)));
         // The "." in the path checks that the reload finds the document by its normalized path,
         // not by comparing the strings.
         s.state.apply_sync(SyncMessage{SyncMessage::Reload{"/w/./a.jl"}}, s.updates.receiver);
         EXPECT_FALSE(s.updates.receiver.has_queued());
         // The lint of "b.jl" is in flight and no longer counts as pending.
         EXPECT_EQ(s.state.pending_count(), 0u);
         s.settle();
       },
       {"b.jl@1 0"}},
      {"a reload keeps the update of the document reopened after the close that sent it",
       [](Steps& s) {
         s.analyze(document_update("b.jl", "y = 1\n", 1));
         s.state.queue_document_update(document_update("a.jl", "y = 1\n", 2));
         ASSERT_TRUE(s.updates.sender.send(document_update("a.jl", "y = 2\n", 4)));  // reopened
         // The 3 is the generation of the close. Generation 4 on the input is newer than that and
         // stays, while the pending generation 2 is older.
         s.state.apply_sync(SyncMessage{SyncMessage::Reload{"/w/a.jl", 3}}, s.updates.receiver);
         ASSERT_TRUE(s.state.pending_update(Steps::uri("a.jl")));
         EXPECT_EQ(s.state.pending_update(Steps::uri("a.jl"))->generation, 4u);
         s.settle();
       },
       {"b.jl@1 0", "a.jl@4 0"}},
  };
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Steps steps;
    // A failing ASSERT returns from the case's lambda only, so the comparison below still runs.
    c.run(steps);
    EXPECT_EQ(steps.log.lints(), c.lints);
  }
}

TEST(AnalysisSteps, ANewerTextOfTheDocumentInFlightStartsAtOnceAndTheOldEndChangesNothing) {
  Steps s;
  s.analyze(document_update("a.jl", "y = 1\n", 1));
  s.analyze(document_update("b.jl", "y = 1\n", 2));
  // "b.jl" is pending and was queued earlier, yet generation 3 of "a.jl" takes the slot, because
  // it replaces the text being linted.
  s.analyze(document_update("a.jl", "y = 2\n", 3));
  EXPECT_EQ(s.state.in_flight(), std::pair(Steps::uri("a.jl"), uint64_t{3}));
  // A late end of the overtaken lint, made by hand. Ends are matched by generation: 1 is not the 3
  // in flight, so it must neither free the slot nor start "b.jl".
  s.state.take_done(DiagnosticsDone{Steps::uri("a.jl"), 1, DiagnosticsEnd::Finished});
  EXPECT_EQ(s.state.in_flight(), std::pair(Steps::uri("a.jl"), uint64_t{3}));
  s.settle();
  // The first lint may have ended before it was overtaken; the main loop
  // drops its result by generation.
  std::vector<std::string> lints = s.log.lints();
  std::erase(lints, "a.jl@1 0");
  EXPECT_EQ(lints, (std::vector<std::string>{"a.jl@3 0", "b.jl@2 0"}));
}

// References and renames see the texts the editor shows: the updates still
// queued and those pending their lint are written before the job's
// snapshot, and their diagnostics still follow.
TEST(AnalysisSteps, ReferencesFirstWriteEveryPendingText) {
  Steps s;
  s.analyze(document_update("a.jl", "y = 1\n", 1));
  s.state.queue_document_update(document_update("b.jl", "z = 1\n", 2));
  // Three stages are covered: "a.jl" is in flight, "b.jl" is pending with a newer text on the
  // input, and "c.jl" is on the input alone.
  ASSERT_TRUE(s.updates.sender.send(document_update("b.jl", "z = 12\n", 3, insertion_at(5))));
  ASSERT_TRUE(s.updates.sender.send(document_update("c.jl", "w = 1\n", 4)));
  jobs::References job{{Responder(protocol::RequestId{int64_t{1}}, s.outbound.sender), "/w/a.jl",
                        std::make_shared<const OpenDocument>("y = 1\n")},
                       Steps::uri("a.jl"),
                       {0, 0},
                       true};
  s.state.dispatch_read_job(std::move(job), s.updates.receiver);
  {
    // Released before the lints below write.
    db::DbSnapshot snapshot = s.state.database().clone("test");
    // "b.jl" must hold generation 3, "z = 12", and not the "z = 1" that was pending before the
    // job.
    for (auto [name, text] : {std::pair("/w/b.jl", "z = 12\n"), std::pair("/w/c.jl", "w = 1\n")}) {
      std::optional<db::SourceFile> file = snapshot.file_id_for_path(name);
      ASSERT_TRUE(file) << name;
      EXPECT_EQ(*snapshot.source_file_text(*file), text);
    }
  }
  EXPECT_FALSE(s.updates.receiver.has_queued());
  ASSERT_NE(s.state.pending_update(Steps::uri("b.jl")), nullptr);
  // Generation 2 came without edits, so the joined edits are absent even though generation 3
  // brought one.
  EXPECT_FALSE(s.state.pending_update(Steps::uri("b.jl"))->edits);
  s.settle();
  std::vector<std::string> lints = s.log.lints();
  // Sorted because the test fixes which lints run, not their order.
  std::ranges::sort(lints);
  EXPECT_EQ(lints, (std::vector<std::string>{"a.jl@1 0", "b.jl@3 0", "c.jl@4 0"}));
}

TEST(AnalysisSteps, InPullModeNothingIsPublishedAndDocumentsStillGoOneAtATime) {
  Steps s(false);
  s.analyze(document_update("a.jl", "y = 1\n", 1));
  s.analyze(document_update("b.jl", "y = 1\n", 2));
  EXPECT_EQ(s.state.pending_count(), 1u);
  s.settle();
  EXPECT_EQ(s.state.pending_count(), 0u);
  EXPECT_TRUE(s.log.lines.empty());
}

// A project file of a workspace package in the database, its dependencies
// read through the stored project files.
class ProjectSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("P/Project.toml", "name = \"P\"\n[deps]\nA = \"1\"\n");
    tree.file("P/src/P.jl", "module P\nend\n");
    db::fixture::load_fixture(s.state.database(), {{"P", tree / "P"}});
  }
  // Hands over an editor text for the project file; the file on disk keeps the one from SetUp().
  void project_text(const std::string& text) {
    s.state.apply_sync(
        SyncMessage{SyncMessage::ProjectText{tree / "P/Project.toml", std::make_shared<const std::string>(text)}},
        s.updates.receiver);
    s.log.take_all(s.outbound.receiver);
  }
  SyncMessage renames(const std::string& from, const std::string& to) {
    auto file_uri = [&](const std::string& relative) { return "file://" + (tree / relative).string(); };
    return SyncMessage{SyncMessage::FileRenames{reindex.sender, {{file_uri(from), file_uri(to)}}, {}}};
  }

  testing::TempTree tree;
  Steps s;
  Channel<ReindexRequest> reindex = make_channel<ReindexRequest>();
};

TEST_F(ProjectSteps, OnlyAChangeOfTheDeclaredDependenciesAsksForARefresh) {
  // Only a blank line is added, and the dependencies are still A alone, so no refresh may follow.
  project_text("name = \"P\"\n\n[deps]\nA = \"1\"\n");
  EXPECT_TRUE(s.log.lines.empty());
  project_text("name = \"P\"\n[deps]\nA = \"1\"\nB = \"2\"\n");
  EXPECT_EQ(s.log.lines, std::vector<std::string>{"refresh"});
}

TEST_F(ProjectSteps, OnlyARenameThatMovesAPackagesEntryFileAsksForAReindex) {
  s.state.apply_sync(renames("P/src/other.jl", "P/src/moved.jl"), s.updates.receiver);
  EXPECT_FALSE(reindex.receiver.has_queued());
  // Renaming the directory moves "P/src/P.jl", the entry file of P, without naming it, so the
  // check has to cover files below a renamed path.
  s.state.apply_sync(renames("P/src", "P/lib"), s.updates.receiver);
  std::optional<ReindexRequest> request = reindex.receiver.try_recv().value;
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, std::nullopt);
  EXPECT_FALSE(reindex.receiver.has_queued());
}

}  // namespace analysis_steps_test
}  // namespace quelm::server
