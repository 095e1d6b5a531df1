// Each served method on each kind of document: an immediate answer or a
// job of the right kind, and the exact texts of bad parameters.

#include <functional>

#include <gtest/gtest.h>

#include "protocol/error_codes.hpp"
#include "request_harness.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using test_harness::RequestHarness;

// The one position used by the whole table: in the Julia text the fixture opens it falls just
// after the f.
const json POSITION = {{"line", 0}, {"character", 1}};
// Start and end are equal, so the range is empty. Requests here need a range that decodes, not one
// that covers text.
const json RANGE = {{"start", POSITION}, {"end", POSITION}};
const json CLIENT_OPTIONS = {{"tabSize", 4}, {"insertSpaces", true}};
// The item carries its own uri, so hierarchy requests built from it do not depend on which
// document the loop is at.
const json ITEM = {{"name", "f"}, {"kind", 12}, {"uri", "file:///w/a.jl"}, {"range", RANGE}, {"selectionRange", RANGE}};

// The keys of extra are merged at the top level beside textDocument. A null extra is skipped,
// because update() throws on anything but an object; on_doc({}) passes such a null, since empty
// braces make a default json.
json doc(const std::string& uri, json extra = json::object()) {
  json params = {{"textDocument", {{"uri", uri}}}};
  if (extra.is_object()) params.update(extra);
  return params;
}
// Takes extra by value, so writing the position leaves the copy held by the route untouched.
// Anything but an object, such as the null from on_pos({}), is replaced by an empty object first.
json at(const std::string& uri, json extra = json::object()) {
  if (!extra.is_object()) extra = json::object();
  extra["position"] = POSITION;
  return doc(uri, std::move(extra));
}

// What a request on a document of each kind gives: a job's kind number,
// or an immediate result.
struct Outcome {
  // NONE means the answer must come at once and equal immediate. For a job or REGISTRY the
  // immediate value is not looked at.
  size_t kind = 0;
  json immediate;
};
// NONE and REGISTRY share the number range of real job kinds, so a row cannot expect a job
// numbered 0 or 1: the test would take it for one of these two.
constexpr size_t NONE = 0;
// A pending entry and a task straight to the registry worker.
constexpr size_t REGISTRY = 1;
// The request still gets a response, whose result is JSON null. That differs from EMPTY, whose
// result is an array with no elements.
const Outcome NUL{NONE, nullptr};
const Outcome EMPTY{NONE, json::array()};
const Outcome EMPTY_REPORT{NONE, {{"kind", "full"}, {"items", json::array()}}};
Outcome job(size_t kind) { return Outcome{kind, nullptr}; }

// One row of the table: how to build good parameters, the error text for bad ones, and the outcome
// for each entry of URIS, in the same order.
struct Route {
  const char* method;
  // Called once for each URI. Methods that name no document ignore the argument and send the same
  // parameters every time.
  std::function<json(const std::string& uri)> params;
  const char* invalid;
  // Julia, Project.toml, Manifest.toml, other TOML, not open.
  Outcome outcomes[5];
};

// Methods whose parameters name no document expect the same job in all five columns, since the URI
// never reaches the server. The others mostly give a job for Julia and null elsewhere. inlayHint
// is the reverse: job 23 for Project.toml and an empty array for Julia. A newly served method
// needs a row here to be covered by both table tests.
std::vector<Route> routes() {
  // The builders capture by copy because the functions they return are called after routes() has
  // returned.
  auto on_doc = [](json extra) { return [extra](const std::string& uri) { return doc(uri, extra); }; };
  auto on_pos = [](json extra) { return [extra](const std::string& uri) { return at(uri, extra); }; };
  auto fixed = [](json params) { return [params](const std::string&) { return params; }; };
  json item = {{"item", ITEM}};
  return {
      {"textDocument/hover", on_pos({}), "invalid hover params", {job(16), job(20), NUL, NUL, NUL}},
      {"textDocument/signatureHelp", on_pos({}), "invalid signatureHelp params", {job(17), NUL, NUL, NUL, NUL}},
      {"textDocument/documentHighlight", on_pos({}), "invalid documentHighlight params", {job(25), NUL, NUL, NUL, NUL}},
      {"textDocument/rename", on_pos({{"newName", "g"}}), "invalid rename params", {job(27), NUL, NUL, NUL, NUL}},
      {"textDocument/prepareCallHierarchy",
       on_pos({}),
       "invalid prepareCallHierarchy params",
       {job(29), NUL, NUL, NUL, NUL}},
      {"textDocument/documentSymbol", on_doc({}), "invalid documentSymbol params", {job(7), NUL, NUL, NUL, NUL}},
      {"textDocument/foldingRange", on_doc({}), "invalid foldingRange params", {job(9), NUL, NUL, NUL, NUL}},
      {"textDocument/semanticTokens/full", on_doc({}), "invalid semanticTokens params", {job(12), NUL, NUL, NUL, NUL}},
      {"textDocument/semanticTokens/full/delta",
       on_doc({{"previousResultId", "r"}}),
       "invalid semanticTokens/full/delta params",
       {job(13), NUL, NUL, NUL, NUL}},
      {"textDocument/rangeFormatting",
       on_doc({{"range", RANGE}, {"options", CLIENT_OPTIONS}}),
       "invalid rangeFormatting params",
       {job(6), NUL, NUL, NUL, NUL}},
      {"textDocument/codeAction",
       on_doc({{"range", RANGE}, {"context", {{"diagnostics", json::array()}}}}),
       "invalid codeAction params",
       {job(3), {REGISTRY, nullptr}, NUL, NUL, NUL}},
      {"textDocument/inlayHint",
       on_doc({{"range", RANGE}}),
       "invalid inlayHint params",
       {EMPTY, job(23), EMPTY, EMPTY, EMPTY}},
      {"workspace/symbol",
       fixed({{"query", "f"}}),
       "invalid workspaceSymbol params",
       {job(8), job(8), job(8), job(8), job(8)}},
      {"workspace/willRenameFiles",
       fixed({{"files", json::array()}}),
       "invalid willRenameFiles params",
       {job(28), job(28), job(28), job(28), job(28)}},
      {"callHierarchy/incomingCalls",
       fixed(item),
       "invalid incomingCalls params",
       {job(30), job(30), job(30), job(30), job(30)}},
      {"typeHierarchy/supertypes",
       fixed(item),
       "invalid supertypes params",
       {job(33), job(33), job(33), job(33), job(33)}},
      {"typeHierarchy/subtypes", fixed(item), "invalid subtypes params", {job(34), job(34), job(34), job(34), job(34)}},
      {"textDocument/completion", on_pos({}), "invalid completion params", {job(14), NUL, NUL, NUL, NUL}},
      {"textDocument/definition", on_pos({}), "invalid definition params", {job(18), job(19), NUL, NUL, NUL}},
      {"textDocument/formatting",
       on_doc({{"options", CLIENT_OPTIONS}}),
       "invalid formatting params",
       {job(5), NUL, NUL, NUL, NUL}},
      {"textDocument/references",
       on_pos({{"context", {{"includeDeclaration", true}}}}),
       "invalid references params",
       {job(24), NUL, NUL, NUL, NUL}},
      {"textDocument/documentLink", on_doc({}), "invalid documentLink params", {job(10), job(21), job(22), NUL, NUL}},
      {"textDocument/prepareRename", on_pos({}), "invalid prepareRename params", {job(26), NUL, NUL, NUL, NUL}},
      {"textDocument/selectionRange",
       on_doc({{"positions", {POSITION}}}),
       "invalid selectionRange params",
       {job(11), NUL, NUL, NUL, NUL}},
      {"completionItem/resolve",
       fixed({{"label", "f"}, {"data", 1}}),
       "invalid completionItem/resolve params",
       {job(15), job(15), job(15), job(15), job(15)}},
      {"textDocument/diagnostic",
       on_doc({{"identifier", "quelm"}, {"previousResultId", "r"}}),
       "invalid documentDiagnostic params",
       {job(4), EMPTY_REPORT, EMPTY_REPORT, EMPTY_REPORT, EMPTY_REPORT}},
      {"textDocument/prepareTypeHierarchy",
       on_pos({}),
       "invalid prepareTypeHierarchy params",
       {job(32), NUL, NUL, NUL, NUL}},
      {"callHierarchy/outgoingCalls",
       fixed(item),
       "invalid outgoingCalls params",
       {job(31), job(31), job(31), job(31), job(31)}},
  };
}

// The index is the column in Route::outcomes, so the two orders must change together. The last URI
// is left unopened by the fixture and stands for a document the server does not know.
const char* const URIS[5] = {"file:///w/a.jl", "file:///w/Project.toml", "file:///w/Manifest.toml",
                             "file:///w/other.toml", "file:///w/never.jl"};

class RequestRouting : public ::testing::Test {
 protected:
  // Opens the first four URIs, the Julia file with code and the TOML files with an empty deps
  // table. The loop then drops any responses already waiting, so that the first one a test reads
  // belongs to its own request.
  RequestRouting() {
    for (int i = 0; i < 4; ++i) harness.open(URIS[i], i == 0 ? "f(x) = x\n" : "[deps]\n");
    while (harness.client_response()) {
    }
  }
  RequestHarness harness;
};

// Every pair of method and document gets a fresh id, because a request that became a job stays in
// state.pending while the loop goes on; a reused id could find the entry of an earlier pair.
TEST_F(RequestRouting, EachMethodOnEachKindOfDocument) {
  int64_t id = 0;
  for (const Route& route : routes()) {
    for (int i = 0; i < 5; ++i) {
      std::string context = std::string(route.method) + " on " + URIS[i];
      harness.request(protocol::RequestId{++id}, route.method, route.params(URIS[i]));
      // Both queues are read before anything is checked. A job or answer left behind would
      // otherwise be taken for the outcome of the next pair.
      std::optional<ReadJob> job = harness.job();
      std::optional<protocol::Response> answer = harness.client_response();
      const Outcome& expected = route.outcomes[i];
      // An immediate answer excludes the other two traces of a request: no job was queued and no
      // pending entry remains under its id.
      if (expected.kind == NONE) {
        ASSERT_TRUE(answer) << context;
        EXPECT_FALSE(job) << context;
        EXPECT_FALSE(answer->error) << context;
        EXPECT_EQ(answer->result, expected.immediate) << context;
        EXPECT_FALSE(harness.state.pending.contains(protocol::RequestId{id})) << context;
        continue;
      }
      EXPECT_FALSE(answer) << context << ": " << (answer ? answer->result.dump() : "");
      // Such a request shows up in neither queue, so its pending entry is the only evidence. at()
      // throws when the entry is missing, which also fails the test.
      if (expected.kind == REGISTRY) {
        EXPECT_FALSE(job) << context;
        EXPECT_TRUE(harness.state.pending.at(protocol::RequestId{id}).uri) << context;
        continue;
      }
      ASSERT_TRUE(job) << context;
      EXPECT_EQ(read_job_kind(*job), expected.kind) << context;
      // The responder inside the job must hold the id of this request, since the answer is later
      // sent under that id.
      EXPECT_EQ(job_responder(*job).id(), protocol::RequestId{id}) << context;
      auto pending = harness.state.pending.find(protocol::RequestId{id});
      // This has to stop the test, because the lines below dereference the iterator.
      ASSERT_NE(pending, harness.state.pending.end()) << context;
      // A uri and a generation are recorded only for methods under textDocument/. The prefix has
      // to be compared in full, as typeHierarchy/ begins with the same letter and must give false.
      bool on_document = route.method[0] == 't' && std::string(route.method).starts_with("textDocument/");
      EXPECT_EQ(pending->second.uri.has_value(), on_document) << context;
      EXPECT_EQ(pending->second.generation.has_value(), on_document) << context;
    }
  }
}

// Null, an empty object, an empty array and a string all lack what every method here requires, so
// one text per method covers them all. The id "bad" can be used again each time because a refused
// request is answered at once and leaves no pending entry, which the checks after the loop
// confirm.
TEST_F(RequestRouting, BadParametersGetTheirMethodsText) {
  for (const Route& route : routes()) {
    for (json params : {json(), json::object(), json::array(), json("x")}) {
      harness.request(protocol::RequestId{std::string("bad")}, route.method, params);
      std::optional<protocol::Response> answer = harness.client_response();
      ASSERT_TRUE(answer && answer->error) << route.method;
      EXPECT_EQ(answer->error->code, protocol::INVALID_PARAMS) << route.method;
      EXPECT_EQ(answer->error->message, route.invalid) << route.method;
      EXPECT_FALSE(answer->error->data) << route.method;
    }
  }
  EXPECT_TRUE(harness.state.pending.empty());
  EXPECT_FALSE(harness.job());
}

// Method names are compared exactly: a different letter case, a trailing slash or an unserved last
// part is enough to miss. The parameters would do for a hover, so the error can come only from the
// name.
TEST_F(RequestRouting, MethodsNotServedAreUnhandled) {
  for (const char* method : {"textDocument/Hover", "textDocument/semanticTokens/range", "textDocument/hover/",
                             "textDocument/diagnostic/", "completionitem/resolve", "$/unknown"}) {
    harness.request(protocol::RequestId{int64_t{1}}, method, at(URIS[0]));
    std::optional<protocol::Response> answer = harness.client_response();
    ASSERT_TRUE(answer && answer->error) << method;
    EXPECT_EQ(answer->error->code, protocol::METHOD_NOT_FOUND);
    EXPECT_EQ(answer->error->message, std::string("unhandled method: ") + method);
  }
}

// Kinds compare whole: sub-kinds and other kinds do not match.
TEST_F(RequestRouting, CodeActionsOnJuliaFollowTheOnlyFilter) {
  // A null only leaves the key out of the context altogether, which means no filter. An empty
  // array is sent as it is and lets nothing through.
  struct Case {
    json only;
    bool job;
  };
  // Braces around strings build a JSON array, so {"quickfix"} is sent as ["quickfix"] and gives a
  // job, while ["quickfix.fix"] gives none although it begins with the same word.
  const Case cases[] = {{nullptr, true},           {{"quickfix"}, true},      {{""}, true},
                        {{"refactor", ""}, true},  {json::array(), false},    {{"refactor"}, false},
                        {{"quickfix.fix"}, false}, {{"source.fixAll"}, false}};
  for (const Case& c : cases) {
    json context = {{"diagnostics", json::array()}};
    if (!c.only.is_null()) context["only"] = c.only;
    harness.request(protocol::RequestId{int64_t{1}}, "textDocument/codeAction",
                    doc(URIS[0], {{"range", RANGE}, {"context", context}}));
    std::optional<ReadJob> job = harness.job();
    EXPECT_EQ(job.has_value(), c.job) << c.only.dump();
    // A filter that excludes the job is still answered at once, with an empty array and not with
    // null.
    if (!c.job) {
      std::optional<protocol::Response> answer = harness.client_response();
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->result, json::array()) << c.only.dump();
    }
  }
}

// The client's options never reach the job: the configuration decides.
TEST_F(RequestRouting, FormattingCarriesTheConfigurationsOptions) {
  // The request asks for a tab size of 2 without spaces, and the job is then compared with the
  // format section of the default configuration.
  harness.request(protocol::RequestId{int64_t{1}}, "textDocument/formatting",
                  doc(URIS[0], {{"options", {{"tabSize", 2}, {"insertSpaces", false}}}}));
  std::optional<ReadJob> job = harness.job();
  ASSERT_TRUE(job);
  // std::get throws if the job is of another type, so this line also checks the kind.
  const auto& formatting = std::get<jobs::Formatting>(*job);
  EXPECT_EQ(formatting.options, harness.state.documents->sync().config().default_config()->format);
  EXPECT_EQ(formatting.path, "/w/a.jl");
  EXPECT_EQ(formatting.document->text(), "f(x) = x\n");
}

// The fixture has a.jl and three TOML files open already; this test adds b.jl and an untitled
// document. Only the two Julia files with a file URI may appear in open_paths: the TOML files are
// left out, and so is the untitled document, which has no path on disk.
TEST_F(RequestRouting, WillRenameCarriesTheOpenJuliaPaths) {
  harness.open("untitled:Untitled-1", "x\n");
  harness.open("file:///w/b.jl", "y\n");
  harness.request(protocol::RequestId{int64_t{1}}, "workspace/willRenameFiles",
                  {{"files", {{{"oldUri", "file:///w/a.jl"}, {"newUri", "file:///w/c.jl"}}}}});
  std::optional<ReadJob> job = harness.job();
  ASSERT_TRUE(job);
  auto& rename = std::get<jobs::WillRenameFiles>(*job);
  std::vector<std::filesystem::path> paths = rename.open_paths;
  // Sorted before comparing, so the test does not depend on the order in which the server lists
  // its open documents.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::filesystem::path>{"/w/a.jl", "/w/b.jl"}));
  // Must hold before the first element is read, hence an assertion that ends the test.
  ASSERT_EQ(rename.renames.size(), 1u);
  EXPECT_EQ(rename.renames[0].new_uri, "file:///w/c.jl");
}

}  // namespace
}  // namespace quelm::server
