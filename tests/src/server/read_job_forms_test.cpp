// The two forms of the read jobs: the stored tree when the snapshot holds
// the job's exact text, the job's text otherwise, and the text again when a
// query of the stored form is cancelled; the answer is the same each way. A
// cancellation that reaches the executor gives the kind's empty answer,
// unless the job has a way back for a fresh snapshot; formatting drops its
// snapshot before it formats.

#include <chrono>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "query/revision.hpp"
#include "server/documents/config_state.hpp"
#include "server/jobs/read_job_hooks.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using text::PositionEncoding;

const format::FormatOptions OPTIONS{92, 4, format::LineEnding::Auto};
const std::filesystem::path PATH = "/w/src/a.jl";

// A docstring with a link and a fenced block, a function to indent, an
// include and a finding with a fix.
const std::string TEXT =
    "\"\"\"\nSee [notes](notes.md).\n\n```julia\ng(y)=y\n```\n\"\"\"\nfunction f(x)\nif x == nothing\nreturn 1\n"
    "end\ninclude(\"b.jl\")\nend\n";

// The response a job sent: its result, or its error as {"code", "message"}.
json sent(Channel<OutboundMessage>& outbound) {
  TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
  if (got.status != TryRecvStatus::Value) return "nothing sent";
  auto& response = std::get<protocol::Response>(got.value->value);
  if (response.error) return {{"code", response.error->code}, {"message", response.error->message}};
  return protocol::response_result(response);
}

class ReadJobForms : public ::testing::Test {
 protected:
  void TearDown() override { set_read_job_hooks({}); }

  jobs::OnDocument on(const std::string& text) {
    return jobs::OnDocument{responder(), PATH, std::make_shared<const OpenDocument>(text)};
  }
  Responder responder() { return Responder(protocol::RequestId{int64_t{1}}, outbound.sender); }

  // One job of each kind that has a database form besides code actions
  // and signature help (whose answer is no list), keyed by kind (and 100
  // more for a second job of a kind).
  std::map<size_t, std::function<ReadJob()>> document_kinds() {
    return {
        {5,
         [&] {
           return jobs::Formatting{on(TEXT), OPTIONS};
         }},
        {6,
         [&] {
           return jobs::RangeFormatting{on(TEXT), {{8, 0}, {10, 0}}, OPTIONS};
         }},
        {7, [&] { return jobs::DocumentSymbols{on(TEXT)}; }},
        {9, [&] { return jobs::FoldingRanges{on(TEXT)}; }},
        {10, [&] { return jobs::DocumentLinks{on(TEXT)}; }},
        {11,
         [&] {
           return jobs::SelectionRanges{on(TEXT), {{4, 2}, {8, 5}}};
         }},
        // In the code of the docstring's block, then after "if x".
        {14,
         [&] {
           return jobs::Completion{on(TEXT), {4, 2}};
         }},
        {114,
         [&] {
           return jobs::Completion{on(TEXT), {8, 4}};
         }},
    };
  }

  json answer(ReadJob job) {
    execute_read_job(database.clone("test"), std::move(job), PositionEncoding::Utf16);
    return sent(outbound);
  }
  // The failure goes on to the worker, after the job is answered.
  json answer_failing(ReadJob job) {
    EXPECT_THROW(execute_read_job(database.clone("test"), std::move(job), PositionEncoding::Utf16), std::runtime_error);
    return sent(outbound);
  }

  // The answer, with how many database forms ran for it.
  std::pair<json, int> answer_counting_forms(ReadJob job, std::function<void()> in_form = {}, bool fails = false) {
    int forms = 0;
    set_read_job_hooks({{}, [&](size_t) {
                          ++forms;
                          if (in_form) in_form();
                        }});
    json result = fails ? answer_failing(std::move(job)) : answer(std::move(job));
    set_read_job_hooks({});
    return {result, forms};
  }

  void store(const std::string& text) { database.set_file_text(PATH, std::make_shared<const std::string>(text)); }

  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(ReadJobForms, TheStoredTreeAndTheJobsTextAnswerAlike) {
  for (auto& [kind, make] : document_kinds()) {
    SCOPED_TRACE(kind);
    auto [from_text, text_forms] = answer_counting_forms(make());
    EXPECT_EQ(text_forms, 0);
    EXPECT_TRUE(from_text.is_array() && !from_text.empty()) << from_text.dump();
    store(TEXT + "\n");  // not the job's text: the text answers
    EXPECT_EQ(answer_counting_forms(make()), std::pair(from_text, 0));
    store(TEXT);
    EXPECT_EQ(answer_counting_forms(make()), std::pair(from_text, 1));
    // Cancelled in the middle: the job's text answers.
    EXPECT_EQ(answer_counting_forms(make(), [] { throw query::Cancelled{}; }), std::pair(from_text, 1));
    store("");
  }
}

// Hover answers an object, not a list: a parameter of the file, and one of
// the docstring's code, its range in the file.
TEST_F(ReadJobForms, HoverAnswersAlikeFromEitherForm) {
  const std::pair<protocol::LspPosition, json> cases[] = {
      {{7, 11},
       {{"contents", {{"kind", "markdown"}, {"value", "```julia\nx\n```\n\n*parameter*"}}},
        {"range", {{"start", {{"line", 7}, {"character", 11}}}, {"end", {{"line", 7}, {"character", 12}}}}}}},
      {{4, 2},
       {{"contents", {{"kind", "markdown"}, {"value", "```julia\ny\n```\n\n*parameter*"}}},
        {"range", {{"start", {{"line", 4}, {"character", 2}}}, {"end", {{"line", 4}, {"character", 3}}}}}}},
      {{9, 0}, nullptr},
  };
  for (const auto& [position, expected] : cases) {
    auto make = [&] { return jobs::Hover{on(TEXT), position}; };
    store("");
    EXPECT_EQ(answer_counting_forms(make()), std::pair(expected, 0));
    store(TEXT);
    EXPECT_EQ(answer_counting_forms(make()), std::pair(expected, 1));
  }
}

// Code actions and pulled diagnostics lint through the stored file, which
// gives the findings of the job's own parse.
TEST_F(ReadJobForms, TheLintKindsAnswerAlikeFromTheStoredFileAndTheText) {
  std::shared_ptr<const LintConfig> lint = ConfigState().default_config()->lint;
  const std::pair<size_t, std::function<ReadJob()>> kinds[] = {
      {3,
       [&] {
         return jobs::CodeActions{on(TEXT), "file:///w/src/a.jl", {{0, 0}, {13, 0}}, lint};
       }},
      {4,
       [&] {
         return jobs::DocumentDiagnostic{on(TEXT), std::nullopt, lint};
       }},
  };
  for (auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    auto [from_text, text_forms] = answer_counting_forms(make());
    EXPECT_EQ(text_forms, 0);
    EXPECT_FALSE((kind == 3 ? from_text : from_text["items"]).empty()) << from_text.dump();
    store(TEXT);
    EXPECT_EQ(answer_counting_forms(make()), std::pair(from_text, 1));
    EXPECT_EQ(answer_counting_forms(make(), [] { throw query::Cancelled{}; }), std::pair(from_text, 1));
    store("");
  }
}

TEST_F(ReadJobForms, OtherFailuresOfTheStoredFormEndTheJob) {
  store(TEXT);
  auto [result, forms] = answer_counting_forms(
      jobs::Formatting{on(TEXT), OPTIONS}, [] { throw std::runtime_error("broken"); }, true);
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(result, json({{"code", -32603}, {"message", "request failed: broken"}}));
}

// A cancellation outside the stored forms is no failure: each kind gives
// its answer for an empty result, a resolve the item it was sent.
TEST_F(ReadJobForms, ACancellationReachingTheExecutorGivesTheEmptyAnswer) {
  const json item = {{"label", "sum"}, {"data", {{"module_path", json::array({"Base"})}, {"name", "sum"}}}};
  std::shared_ptr<const LintConfig> lint = ConfigState().default_config()->lint;
  const std::pair<std::function<ReadJob()>, json> cases[] = {
      {[&] {
         return jobs::WorkspaceSymbols{responder(), "f"};
       },
       json::array()},
      {[&] {
         return jobs::CompletionResolve{responder(), std::make_unique<json>(item)};
       },
       item},
      {[&] {
         return jobs::Formatting{on(TEXT), OPTIONS};
       },
       nullptr},
      {[&] {
         return jobs::CodeActions{on(TEXT), "file:///w/src/a.jl", {}, lint};
       },
       json::array()},
      {[&] { return jobs::SemanticTokensFull{on(TEXT)}; }, {{"data", json::array()}}},
      {[&] {
         return jobs::Hover{on(TEXT), {}};
       },
       nullptr},
      {[&] {
         return jobs::Completion{on(TEXT), {}};
       },
       json::array()},
      {[&] {
         return jobs::SignatureHelp{on(TEXT), {}};
       },
       nullptr},
      {[&] {
         return jobs::DocumentDiagnostic{on(TEXT), std::nullopt, lint};
       },
       {{"kind", "full"}, {"items", json::array()}}},
  };
  size_t cancelled_kind = 0;
  set_read_job_hooks({[&](size_t kind) {
    cancelled_kind = kind;
    throw query::Cancelled{};
  }});
  for (const auto& [make, expected] : cases) {
    ReadJob job = make();
    size_t kind = read_job_kind(job);
    EXPECT_EQ(answer(std::move(job)), expected) << kind;
    EXPECT_EQ(cancelled_kind, kind);
  }
  // Any other failure there still ends the job.
  set_read_job_hooks({[](size_t) { throw std::runtime_error("broken"); }});
  EXPECT_EQ(answer_failing(jobs::WorkspaceSymbols{responder(), "f"}),
            json({{"code", -32603}, {"message", "request failed: broken"}}));
}

// With a way back, a cancelled job is sent back for a fresh snapshot,
// unanswered, wherever the cancellation met it; once it has lost
// MAX_READ_RERUNS runs, it answers from what it has, as without one.
TEST_F(ReadJobForms, ACancelledJobRunsAgainWhenItHasAWayBack) {
  std::shared_ptr<const LintConfig> lint = ConfigState().default_config()->lint;
  Channel<ReadRerun> reruns = make_channel<ReadRerun>();
  auto run = [&](ReadJob job, uint32_t runs) {
    execute_read_job(database.clone("test"), std::move(job), PositionEncoding::Utf16, &reruns.sender, runs);
  };
  store(TEXT);
  // Each kind, and whether it has a database form.
  const std::pair<std::function<ReadJob()>, bool> kinds[] = {
      {[&] {
         return jobs::Hover{on(TEXT), {7, 11}};
       },
       true},
      {[&] {
         return jobs::DocumentDiagnostic{on(TEXT), std::nullopt, lint};
       },
       true},
      {[&] {
         return jobs::WorkspaceSymbols{responder(), "f"};
       },
       false},
  };
  for (const auto& [make, has_form] : kinds) {
    json expected = answer(make());
    for (bool in_form : {false, true}) {
      auto cancel = [](size_t) { throw query::Cancelled{}; };
      set_read_job_hooks(in_form ? ReadJobHooks{{}, cancel} : ReadJobHooks{cancel});
      run(make(), 0);
      set_read_job_hooks({});
      TryRecv<ReadRerun> back = reruns.receiver.try_recv();
      if (in_form && !has_form) {
        // No database form met the cancellation: the job answered.
        EXPECT_NE(back.status, TryRecvStatus::Value);
        EXPECT_EQ(sent(outbound), expected);
        continue;
      }
      ASSERT_EQ(back.status, TryRecvStatus::Value);
      EXPECT_EQ(back.value->runs, 1u);
      EXPECT_EQ(sent(outbound), "nothing sent");
      // The same job, run again, answers as any other.
      run(std::move(back.value->job), back.value->runs);
      EXPECT_EQ(sent(outbound), expected);
    }
  }
  set_read_job_hooks({{}, [](size_t) { throw query::Cancelled{}; }});
  run(jobs::Hover{on(TEXT), {7, 11}}, MAX_READ_RERUNS);
  set_read_job_hooks({});
  EXPECT_NE(reruns.receiver.try_recv().status, TryRecvStatus::Value);
  EXPECT_EQ(sent(outbound), answer(jobs::Hover{on(TEXT), {7, 11}}));
  // A pulled report is never answered empty for a cancellation: it goes back.
  set_read_job_hooks({{}, [](size_t) { throw query::Cancelled{}; }});
  run(jobs::DocumentDiagnostic{on(TEXT), std::nullopt, lint}, MAX_READ_RERUNS);
  set_read_job_hooks({});
  TryRecv<ReadRerun> pulled = reruns.receiver.try_recv();
  ASSERT_EQ(pulled.status, TryRecvStatus::Value);
  EXPECT_EQ(sent(outbound), "nothing sent");
  run(std::move(pulled.value->job), pulled.value->runs);
  EXPECT_EQ(sent(outbound), answer(jobs::DocumentDiagnostic{on(TEXT), std::nullopt, lint}));
}

// While the job formats, a write of the analysis thread goes through: the
// job holds the stored tree, not the snapshot. Had it kept the snapshot, the
// write would wait for the job's end and the wait below would time out.
TEST_F(ReadJobForms, FormattingDropsItsSnapshotOnceItHoldsTheTree) {
  for (auto& [kind, make] : document_kinds()) {
    if (kind != 5 && kind != 6) continue;
    SCOPED_TRACE(kind);
    store(TEXT);
    std::promise<void> released;
    std::promise<void> written;
    std::future<void> write_done = written.get_future();
    std::future_status during_format = std::future_status::deferred;
    set_read_job_hooks({{}, {}, [&](size_t) {
                          released.set_value();
                          during_format = write_done.wait_for(std::chrono::seconds(30));
                        }});
    ReadJob job = make();
    std::future<void> on_release = released.get_future();
    std::thread worker([&, snapshot = database.clone("test")]() mutable {
      execute_read_job(std::move(snapshot), std::move(job), PositionEncoding::Utf16);
    });
    bool was_released = on_release.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(was_released);
    if (was_released) store(TEXT + "x = 1\n");
    written.set_value();
    worker.join();
    EXPECT_EQ(during_format, std::future_status::ready);
    // Formatted from the tree of the text the request saw.
    set_read_job_hooks({});
    json stored_answer = sent(outbound);
    store("");
    EXPECT_EQ(stored_answer, answer(make()));
  }
}

}  // namespace
}  // namespace quelm::server
