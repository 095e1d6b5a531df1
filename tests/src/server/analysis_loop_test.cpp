// The analysis thread as the main loop runs it, observed through its phase
// reports: a failing or cancelled lint never stalls the documents after it,
// a lint cancelled by another write is run again, so is a request, the wait
// has no priority and replays with a seed, and a closed input leaves the
// wait.

#include <atomic>
#include <latch>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "query/revision.hpp"
#include "server/analysis/analysis_thread.hpp"
#include "server/jobs/read_job_hooks.hpp"
#include "src/db/workspace_fixture.hpp"
#include "src/server/analysis_fixture.hpp"
#include "support/temp_tree.hpp"

namespace quelm::server {

using namespace ide;
namespace analysis_loop_test {

using analysis_fixture::document_update;

class Loop : public analysis_fixture::AnalysisWiring {
 public:
  explicit Loop(LintStep step = {}, std::optional<uint32_t> seed = std::nullopt) : AnalysisWiring("test-loop-pool") {
    inputs = make_inputs();
    if (step) inputs.ends.lint_step = std::make_shared<const LintStep>(std::move(step));
    inputs.select_seed = seed;
  }
  ~Loop() { stop(); }

  void start() {
    thread =
        Thread("test-analysis", [inputs = std::move(inputs)]() mutable { analysis_thread_main(std::move(inputs)); });
  }
  void stop() {
    updates.sender.reset();
    if (thread.joinable()) thread.join();
  }
  std::vector<std::string> lints() {
    log.take_all(outbound.receiver);
    return log.lints();
  }

  AnalysisInputs inputs;
  Thread thread;
  analysis_fixture::OutboundLog log;
};

bool is_named(const LintStepInput& input, std::string_view name) { return input.path.filename() == name; }

TEST(AnalysisLoop, AFailingLintHoldsBackNoOtherDocument) {
  std::atomic<int> broken_runs = 0;
  Loop loop([&](const LintStepInput& input) {
    if (is_named(input, "broken.jl")) {
      ++broken_runs;
      throw std::runtime_error("broken rule");
    }
    return database_lint_step(input);
  });
  loop.start();
  ASSERT_TRUE(loop.updates.sender.send(document_update("broken.jl", "y = 1\n", 1)));
  loop.hooks->wait_idle();
  ASSERT_TRUE(loop.updates.sender.send(document_update("next.jl", "y = 1\n", 2)));
  loop.hooks->wait_idle();
  EXPECT_EQ(loop.lints(), std::vector<std::string>{"next.jl@2 0"});
  EXPECT_EQ(broken_runs, 1);  // failures are not retried
}

TEST(AnalysisLoop, TasksThePoolCannotTakeStillEnd) {
  Loop loop;
  Channel<Task> gone = make_channel<Task>();
  gone.receiver.reset();
  loop.inputs.ends.read_pool = gone.sender;
  loop.start();
  ASSERT_TRUE(loop.updates.sender.send(document_update("a.jl", "y = 1\n", 1)));
  ASSERT_TRUE(loop.updates.sender.send(document_update("b.jl", "y = 1\n", 2)));
  loop.hooks->wait_idle();  // nothing stays in flight
  EXPECT_TRUE(loop.lints().empty());
}

// a.jl's lint waits in a query until a write cancels it; the reload of the
// edited b.jl is that write (its disk text differs).
TEST(AnalysisLoop, ALintCancelledByAnotherWriteRunsAgain) {
  testing::TempTree tree;
  tree.file("b.jl", "y = 1\n");
  std::atomic<int> a_runs = 0;
  std::latch a_started(1);
  Loop loop([&](const LintStepInput& input) {
    if (is_named(input, "a.jl") && a_runs++ == 0) {
      a_started.count_down();
      while (true) input.snapshot.query_handle().check_cancelled();
    }
    return database_lint_step(input);
  });
  loop.start();
  ASSERT_TRUE(loop.updates.sender.send(document_update("b.jl", "y = 2\n", 1, std::nullopt, tree.root())));
  loop.hooks->wait_idle();
  ASSERT_TRUE(loop.updates.sender.send(document_update("a.jl", "y = 1\n", 2, std::nullopt, tree.root())));
  a_started.wait();
  ASSERT_TRUE(loop.sync.sender.send(SyncMessage{SyncMessage::Reload{tree / "b.jl"}}));
  loop.hooks->wait_idle();
  EXPECT_EQ(a_runs, 2);
  EXPECT_EQ(loop.lints(), (std::vector<std::string>{"b.jl@1 0", "a.jl@2 0"}));
}

// A request whose queries a write cancels comes back to the thread and runs
// on a fresh snapshot: its answer is the hover, not the empty answer of a
// cancelled run.
TEST(AnalysisLoop, ARequestCancelledByAWriteRunsAgain) {
  Loop loop;
  std::atomic<int> runs = 0;
  set_read_job_hooks({[&](size_t) {
    if (runs++ < 2) throw query::Cancelled{};
  }});
  loop.start();
  ASSERT_TRUE(loop.reads.sender.send(jobs::Hover{{Responder(protocol::RequestId{int64_t{1}}, loop.outbound.sender),
                                                  "/w/a.jl", std::make_shared<const OpenDocument>("f(x) = x\nf(1)\n")},
                                                 {1, 0}}));
  TryRecv<OutboundMessage> got =
      loop.outbound.receiver.recv_until(std::chrono::steady_clock::now() + std::chrono::seconds(30));
  set_read_job_hooks({});
  ASSERT_EQ(got.status, TryRecvStatus::Value);
  const auto& response = std::get<protocol::Response>(got.value->value);
  EXPECT_FALSE(response.error);
  EXPECT_NE(protocol::response_result(response), nullptr);
  EXPECT_EQ(runs, 3);
}

// The index loader sends its index, then tells the client the indexing
// ended; a request the client sends then must see the index, whichever
// ready input the wait would take first.
TEST(AnalysisLoop, ARequestSeesTheIndexQueuedBeforeIt) {
  testing::TempTree tree;
  tree.file("P/src/P.jl", "module P\nexport f\n\"Doc of f.\"\nf(x) = x\nend\n");
  for (uint32_t seed = 0; seed < 12; ++seed) {
    Loop loop({}, seed);
    ASSERT_TRUE(
        loop.library.sender.send(LibraryUpdate{LibraryUpdate::Index{db::fixture::fixture_index({{"P", tree / "P"}})}}));
    ASSERT_TRUE(
        loop.reads.sender.send(jobs::Hover{{Responder(protocol::RequestId{int64_t{1}}, loop.outbound.sender),
                                            tree / "t.jl", std::make_shared<const OpenDocument>("using P\nf(1)\n")},
                                           {1, 0}}));
    loop.start();
    std::string answer;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30); answer.empty();) {
      TryRecv<OutboundMessage> got = loop.outbound.receiver.recv_until(until);
      ASSERT_EQ(got.status, TryRecvStatus::Value) << "seed " << seed;
      if (auto* response = std::get_if<protocol::Response>(&got.value->value))
        answer = protocol::response_result(*response).dump();
    }
    EXPECT_NE(answer.find("Doc of f."), std::string::npos) << "seed " << seed << ": " << answer;
  }
}

TEST(AnalysisLoop, ClosingTheUpdateInputEndsTheThreadWhileOthersHoldMessages) {
  Loop loop({}, 7);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(loop.sync.sender.send(SyncMessage{SyncMessage::Reload{"/w/none.jl"}}));
  loop.updates.sender.reset();
  loop.start();
  loop.thread.join();
  EXPECT_TRUE(loop.sync.receiver.has_queued());
}

// Messages queued before the start: the order of the phases depends on the
// seed alone, and neither input waits for the other to drain.
std::vector<std::string> phases_with_seed(uint32_t seed) {
  Loop loop({}, seed);
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(loop.sync.sender.send(SyncMessage{SyncMessage::Reload{"/w/none.jl"}}));
    EXPECT_TRUE(loop.done.sender.send(DiagnosticsDone{"file:///w/none.jl", 1, DiagnosticsEnd::Finished}));
  }
  loop.start();
  loop.hooks->wait_idle();
  return loop.hooks->phases();
}

TEST(AnalysisLoop, TheWaitHasNoPriorityAndReplaysWithItsSeed) {
  std::vector<std::string> first = phases_with_seed(11);
  ASSERT_EQ(first.size(), 40u);
  EXPECT_EQ(phases_with_seed(11), first);
  auto first_done = std::ranges::find(first, "done") - first.begin();
  auto last_sync = std::ranges::find(first.rbegin(), first.rend(), "sync").base() - first.begin();
  EXPECT_LT(first_done, last_sync);  // interleaved, not one input drained first
}

TEST(AnalysisLoop, AClosedInputLeavesTheWait) {
  Loop loop;
  loop.library.sender.reset();
  loop.start();
  for (uint64_t g = 1; g <= 3; ++g) {
    ASSERT_TRUE(loop.updates.sender.send(document_update("a.jl", "y = 1\n", g)));
    loop.hooks->wait_idle();
  }
  std::vector<std::string> phases = loop.hooks->phases();
  // Taken once when it is found closed (if it was chosen yet), never again.
  EXPECT_LE(std::ranges::count(phases, "library"), 1);
  EXPECT_EQ(loop.lints().size(), 3u);
}

}  // namespace analysis_loop_test
}  // namespace quelm::server
