// A diagnostics task reports its end exactly once however it ends, and
// publishes only when it ran to its end.

#include "server/analysis/diagnostics_task.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "query/revision.hpp"
#include "server/channels.hpp"
#include "src/server/analysis_fixture.hpp"

namespace quelm::server {

using namespace ide;
using quelm::protocol::LspDiagnostic;
namespace diagnostics_task_test {

// Checks that a DiagnosticsTask reports one end whether it finishes, is cancelled, fails or is
// never run. `run_task` sets up a database with a single file and a lint step that behaves as the
// chosen fate demands, moves the task once, and runs it unless the fate says otherwise. The task
// is destroyed before the channels are drained, so whatever it sends on its way out is counted
// too. The tests then look at the collected ends and published results.
enum class Fate { Runs, Cancelled, Fails, NeverRuns };

struct TaskRun {
  std::vector<DiagnosticsDone> dones;
  std::vector<LintDiagnostics> published;
};

TaskRun run_task(Fate fate, std::string text = "y = 1\n") {
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<DiagnosticsDone> done = make_channel<DiagnosticsDone>();
  db::AnalysisDatabase database;
  db::SourceFile file = database.set_file_text("/w/a.jl", std::make_shared<const std::string>(text));
  // The step stands in for the linting itself, so a fate can throw from the middle of a run;
  // `Runs` goes on to the real step. With `NeverRuns` it is not called at all.
  auto step = std::make_shared<const LintStep>([fate](const LintStepInput& input) -> std::vector<linter::Diagnostic> {
    if (fate == Fate::Cancelled) throw query::Cancelled{};
    if (fate == Fate::Fails) throw std::runtime_error("broken rule");
    return database_lint_step(input);
  });
  DiagnosticsTaskFields fields{outbound.sender,
                               done.sender,
                               "/w/a.jl",
                               "file:///w/a.jl",
                               file,
                               std::make_shared<const OpenDocument>(text),
                               analysis_fixture::default_lint(),
                               7,
                               true,
                               text::PositionEncoding::Utf16,
                               step};
  {
    // The inner block destroys the task together with its database clone. The write after the
    // block relies on that, because it would otherwise wait for the snapshot to be released.
    DiagnosticsTask task(std::move(fields), database.clone("test"));
    // Both objects are destroyed at the end of the block, so this also checks that a task that was
    // moved from does not report a second end.
    DiagnosticsTask moved = std::move(task);
    // A failure leaves `run` as an exception after the end is reported, whereas a cancellation
    // must not: an escaping `Cancelled` would fail the test in the branch below.
    if (fate == Fate::Fails) {
      EXPECT_THROW(moved.run(), std::runtime_error);
    } else if (fate != Fate::NeverRuns) {
      moved.run();
    }
  }
  // Every snapshot is gone: a write does not wait.
  database.set_file_text("/w/a.jl", std::make_shared<const std::string>("z = 2\n"));
  TaskRun run;
  while (std::optional<DiagnosticsDone> end = done.receiver.try_recv().value) run.dones.push_back(std::move(*end));
  // `std::get` throws if the task sent any other kind of message, so nothing but lint results can
  // pass unnoticed.
  while (std::optional<OutboundMessage> message = outbound.receiver.try_recv().value)
    run.published.push_back(std::get<LintDiagnostics>(std::move(message->value)));
  return run;
}

TEST(DiagnosticsTask, ReportsItsEndOnceHoweverItEnds) {
  const std::pair<Fate, DiagnosticsEnd> cases[] = {
      {Fate::Runs, DiagnosticsEnd::Finished},
      {Fate::Cancelled, DiagnosticsEnd::Cancelled},
      {Fate::Fails, DiagnosticsEnd::Failed},
      {Fate::NeverRuns, DiagnosticsEnd::Dropped},
  };
  for (const auto& [fate, end] : cases) {
    TaskRun run = run_task(fate);
    // Exactly one end is required before `dones[0]` is read; the generation 7 below is the value
    // `run_task` put into the fields.
    ASSERT_EQ(run.dones.size(), 1u) << static_cast<int>(fate);
    EXPECT_EQ(run.dones[0].end, end);
    EXPECT_EQ(run.dones[0].uri, "file:///w/a.jl");
    EXPECT_EQ(run.dones[0].generation, 7u);
    EXPECT_EQ(run.published.size(), fate == Fate::Runs ? 1u : 0u);
  }
}

TEST(DiagnosticsTask, ADocumentWithSyntaxErrorsGetsThemAlone) {
  // The unused import would be reported in a text without the error.
  TaskRun run = run_task(Fate::Runs, "import Base: show\nx = (1,\n");
  ASSERT_EQ(run.published.size(), 1u);
  ASSERT_FALSE(run.published[0].diagnostics.empty());
  for (const LspDiagnostic& d : run.published[0].diagnostics) {
    // Severity 1 is an error in the protocol. The absent code marks a syntax error, as lint
    // findings carry their rule's name there.
    EXPECT_EQ(d.severity, 1);
    EXPECT_FALSE(d.code);
  }
}

}  // namespace diagnostics_task_test
}  // namespace quelm::server
