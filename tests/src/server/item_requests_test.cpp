// Pulled diagnostics and their result ids, completion data, and the
// registry worker started once.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "protocol/diagnostic_report.hpp"
#include "protocol/resolve_data.hpp"
#include "request_harness.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
using quelm::protocol::LspDiagnostic;
namespace {

using nlohmann::json;
using test_harness::RequestHarness;

// Checks how diagnostics are pulled, how completion data is read back and how the registry worker
// starts, first on the protocol functions alone and then through a request harness. A diagnostics
// request for an open Julia document leaves a read job, which the test runs itself on a fresh
// database before taking the reply from the outbound channel. The last test differs in kind: it
// changes a process-wide environment variable and counts threads under /proc, so it depends on
// Linux.
LspDiagnostic finding(uint32_t line, std::string code) {
  // The last flag follows the code's prefix: "unused-import" sets it and is written with
  // "tags":[1], while other codes leave it false.
  return LspDiagnostic{{{line, 0}, {line, 3}}, 2,           code,
                       "https://docs/" + code, "a finding", code.starts_with("unused")};
}

TEST(DiagnosticsResultId, DependsOnTheDiagnosticsAlone) {
  // The empty list's id is pinned as a literal, so a change in how ids are derived shows up here.
  EXPECT_EQ(protocol::diagnostics_result_id({}), "68905a04a683c9ec");
  std::vector<LspDiagnostic> one = {finding(1, "unused-import")};
  EXPECT_EQ(protocol::diagnostics_id_text(one),
            R"([{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":3}},"severity":2,)"
            R"("code":"unused-import","codeDescription":{"href":"https://docs/unused-import"},"source":"quelm",)"
            R"("message":"a finding","tags":[1]}])");
  // Absent optionals leave their keys out altogether instead of writing null, and a false last
  // flag drops "tags".
  std::vector<LspDiagnostic> syntax = {LspDiagnostic{{{0, 0}, {0, 1}}, 1, std::nullopt, std::nullopt, "bad", false}};
  EXPECT_EQ(protocol::diagnostics_id_text(syntax),
            R"([{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":1}},"severity":1,)"
            R"("source":"quelm","message":"bad"}])");
  std::string id = protocol::diagnostics_result_id(one);
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Any change of a diagnostic changes the id.
  std::vector<std::vector<LspDiagnostic>> others = {{finding(2, "unused-import")},
                                                    {finding(1, "unused-argument")},
                                                    {finding(1, "unused-import"), finding(1, "unused-import")}};
  others[0][0].range.end.character = 3;
  // The lists differ from `one` in the finding's line, in its code, or by repeating it, so
  // duplicates count towards the id.
  for (const auto& other : others) EXPECT_NE(protocol::diagnostics_result_id(other), id);
  EXPECT_EQ(protocol::diagnostics_result_id(std::vector<LspDiagnostic>{finding(1, "unused-import")}), id);
}

TEST(DiagnosticReport, UnchangedOnlyForTheSameId) {
  std::vector<LspDiagnostic> one = {finding(1, "unused-import")};
  std::string id = protocol::diagnostics_result_id(one);
  EXPECT_EQ(protocol::diagnostic_report(one, id), (json{{"kind", "unchanged"}, {"resultId", id}}));
  // No id, an empty one, the right one with a trailing space and the empty list's id each get the
  // full report: the match is exact.
  for (std::optional<std::string> previous :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>(id + " "),
        std::optional<std::string>("68905a04a683c9ec")}) {
    json report = protocol::diagnostic_report(one, previous);
    EXPECT_EQ(report["kind"], "full");
    EXPECT_EQ(report["resultId"], id);
    ASSERT_EQ(report["items"].size(), 1u);
    EXPECT_EQ(report["items"][0]["code"], "unused-import");
  }
}

TEST(ResolveData, BothFormsAndNothingElse) {
  protocol::ResolveData expected{{"Base", "Iterators"}, "take"};
  struct Case {
    json data;
    bool read;
  };
  // The object form goes by key, in either order and with extra keys ignored. The positional form
  // needs exactly two elements, path before name, so a third element or swapped places are
  // refused.
  const Case cases[] = {
      {{{"module_path", {"Base", "Iterators"}}, {"name", "take"}}, true},
      {{{"name", "take"}, {"module_path", {"Base", "Iterators"}}, {"extra", 1}}, true},
      {json::array({json::array({"Base", "Iterators"}), "take"}), true},
      {nullptr, false},
      {3, false},
      {"take", false},
      {{{"module_path", {"Base"}}}, false},
      {{{"module_path", "Base"}, {"name", "take"}}, false},
      {{{"module_path", {"Base", 1}}, {"name", "take"}}, false},
      {json::array({json::array({"Base"}), "take", "x"}), false},
      {json::array({"take", json::array({"Base"})}), false},
  };
  for (const Case& c : cases) {
    std::optional<protocol::ResolveData> read = protocol::read_resolve_data(c.data);
    EXPECT_EQ(read.has_value(), c.read) << c.data.dump();
    if (read && c.data.is_object()) {
      EXPECT_EQ(*read, expected) << c.data.dump();
    }
  }
  // Shape and types decide, not content: an empty path and an empty name are still valid data.
  EXPECT_EQ(protocol::read_resolve_data(json::array({json::array(), ""})), (protocol::ResolveData{{}, ""}));
}

// The response the background sent for a job.
json job_result(RequestHarness& harness) {
  // Failures come back as JSON strings, an error as its message, so a failed comparison can show
  // what went wrong.
  std::optional<OutboundMessage> message = test_harness::take_one(harness.outbound.receiver);
  if (!message) return "no response";
  auto* response = std::get_if<protocol::Response>(&message->value);
  if (!response) return "not a response";
  if (response->error) return response->error->message;
  return response->result;
}

// Sends one pull, runs the job it queued on this thread and returns the reply. Without a previous
// id the key is left out of the params, not sent as null.
json pull(RequestHarness& harness, const std::string& uri, std::optional<std::string> previous) {
  json params = {{"textDocument", {{"uri", uri}}}};
  if (previous) params["previousResultId"] = *previous;
  harness.request(protocol::RequestId{int64_t{7}}, "textDocument/diagnostic", params);
  std::optional<ReadJob> job = harness.job();
  if (!job) return harness.client_response() ? harness.client_response()->result : json("immediate");
  // Each pull gets a new database, so an "unchanged" answer can't rest on results an earlier pull
  // stored there.
  execute_read_job(db::AnalysisDatabase().clone("test"), std::move(*job), text::PositionEncoding::Utf16);
  return job_result(harness);
}

TEST(PulledDiagnostics, FindingsThenUnchangedThenSyntaxErrors) {
  RequestHarness harness;
  const std::string text = "import Foo\nf(x) = 1\n";
  harness.open("untitled:a", text);
  harness.open("untitled:b", text);
  json first = pull(harness, "untitled:a", std::nullopt);
  ASSERT_EQ(first["kind"], "full") << first.dump();
  ASSERT_FALSE(first["items"].empty());
  EXPECT_EQ(first["items"][0]["source"], "quelm");
  std::string id = first["resultId"];
  // The same diagnostics in another document give the same id.
  EXPECT_EQ(pull(harness, "untitled:b", std::nullopt)["resultId"], id);
  EXPECT_EQ(pull(harness, "untitled:a", id), (json{{"kind", "unchanged"}, {"resultId", id}}));

  harness.change("untitled:a", "f(x = \n", 2);
  json broken = pull(harness, "untitled:a", id);
  ASSERT_EQ(broken["kind"], "full");
  EXPECT_NE(broken["resultId"], id);
  ASSERT_FALSE(broken["items"].empty());
  // Syntax errors replace the findings instead of joining them, so an item with a code would fail
  // here.
  for (const json& item : broken["items"]) {
    EXPECT_EQ(item["severity"], 1);
    EXPECT_FALSE(item.contains("code"));
  }
}

TEST(PulledDiagnostics, NotOpenAsJuliaIsTheEmptyReportAtOnce) {
  RequestHarness harness;
  harness.open("file:///w/Project.toml", "[deps]\n");
  for (const char* uri : {"file:///w/Project.toml", "file:///w/never.jl"}) {
    harness.request(protocol::RequestId{int64_t{1}}, "textDocument/diagnostic", {{"textDocument", {{"uri", uri}}}});
    // No job may be queued: both documents are answered while the request is handled.
    EXPECT_FALSE(harness.job());
    std::optional<protocol::Response> answer;
    while (!answer || !answer->id) answer = harness.client_response();
    EXPECT_EQ(answer->result, protocol::empty_diagnostic_report());
    EXPECT_TRUE(harness.state.pending.empty());
  }
}

// Linux lists each thread of the process as a directory named by its id, with the thread's name in
// `comm`. That name is cut at 15 characters, so the pool name has to fit for the comparison to
// match. A thread that ends during the scan can leave `name` empty and is then not counted.
std::set<std::string> registry_threads() {
  std::set<std::string> tids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == REGISTRY_POOL_NAME) tids.insert(task.path().filename().string());
  }
  return tids;
}

// Answers reach the outbound channel from the registry's own thread.
json registry_result(RequestHarness& harness) {
  // The worker sends in its own time, hence a wait of up to ten seconds; a single look could come
  // too early.
  TryRecv<OutboundMessage> got =
      harness.outbound.receiver.recv_until(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  if (!got.value) return "no response";
  auto& response = std::get<protocol::Response>(got.value->value);
  return response.error ? json(response.error->message) : response.result;
}

TEST(RegistryWorker, StartedOnceWithItsDepotsTakenOnce) {
  const char* saved = std::getenv("JULIA_DEPOT_PATH");
  // Copied because `setenv` may invalidate the pointer; afterwards `saved` only tells whether the
  // variable was set.
  std::string saved_text = saved ? saved : "";
  ::setenv("JULIA_DEPOT_PATH", "/depot/one:/depot/two", 1);
  // Registry threads already running in this process are set aside, so that only new ids count.
  std::set<std::string> before = registry_threads();
  RequestHarness harness;
  harness.open("file:///w/a.jl", "x\n");
  json range = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 1}, {"character", 0}}}};
  harness.request(protocol::RequestId{int64_t{1}}, "textDocument/inlayHint",
                  {{"textDocument", {{"uri", "file:///w/a.jl"}}}, {"range", range}});
  EXPECT_FALSE(harness.state.registry_pool) << "Julia documents start no worker";

  harness.open("file:///w/Project.toml", "[deps]\n");
  json params = {{"textDocument", {{"uri", "file:///w/Project.toml"}}}, {"range", range}};
  harness.request(protocol::RequestId{int64_t{2}}, "textDocument/inlayHint", params);
  ASSERT_TRUE(harness.state.registry_pool);
  std::shared_ptr<TaskPool> pool = harness.state.registry_pool->pool;
  auto depots = harness.state.registry_pool->depots;
  EXPECT_EQ(*depots, (std::vector<std::filesystem::path>{"/depot/one", "/depot/two"}));

  ::setenv("JULIA_DEPOT_PATH", "/depot/three", 1);
  harness.request(protocol::RequestId{int64_t{3}}, "textDocument/inlayHint", params);
  harness.request(protocol::RequestId{int64_t{4}}, "textDocument/codeAction",
                  {{"textDocument", {{"uri", "file:///w/Project.toml"}}},
                   {"range", range},
                   {"context", {{"diagnostics", json::array()}, {"only", {"refactor"}}}}});
  // Pointers are compared, so an equal but newly made pool would fail. The depots must likewise
  // stay as first read, although the variable has since changed to "/depot/three".
  EXPECT_EQ(harness.state.registry_pool->pool, pool);
  EXPECT_EQ(harness.state.registry_pool->depots, depots);
  EXPECT_EQ(*depots, (std::vector<std::filesystem::path>{"/depot/one", "/depot/two"}));
  // An unset variable differs from an empty one, so it is removed again instead of being set to
  // "".
  if (saved) {
    ::setenv("JULIA_DEPOT_PATH", saved_text.c_str(), 1);
  } else {
    ::unsetenv("JULIA_DEPOT_PATH");
  }

  // A worker names itself once it runs.
  std::set<std::string> started;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (started.empty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const std::string& tid : registry_threads())
      if (!before.contains(tid)) started.insert(tid);
  }
  // A little longer, so that a second worker, had one been started, gets time to take its name and
  // be counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (const std::string& tid : registry_threads())
    if (!before.contains(tid)) started.insert(tid);
  EXPECT_EQ(started.size(), 1u);

  // The code action went to the worker; the two hint jobs go there from a read worker.
  EXPECT_EQ(registry_result(harness), json::array());
  // Each hint's reply is awaited before the next job runs, so every reply belongs to the job just
  // executed.
  for (int i = 0; i < 2; ++i) {
    std::optional<ReadJob> job = harness.job();
    ASSERT_TRUE(job);
    EXPECT_EQ(read_job_kind(*job), 23u);
    execute_read_job(db::AnalysisDatabase().clone("test"), std::move(*job), text::PositionEncoding::Utf16);
    EXPECT_EQ(registry_result(harness), json::array());
  }
}

}  // namespace
}  // namespace quelm::server
