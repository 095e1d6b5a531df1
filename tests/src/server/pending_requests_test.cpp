// Pending requests: what registration records, the three roads that remove
// an entry, and which responses reach the client.

#include "server/pending_requests.hpp"

#include <gtest/gtest.h>

#include "protocol/error_codes.hpp"
#include "request_harness.hpp"
#include "server/code_action_filter.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using test_harness::RequestHarness;

const std::string A = "file:///w/a.jl";
// JSON-RPC ids may be numbers or text. This one and the next look alike when printed but must
// never match each other.
const protocol::RequestId SEVEN{int64_t{7}};
const protocol::RequestId SEVEN_TEXT{std::string("7")};

// Each test starts with one open document, so requests registered on it have a generation to
// record.
class PendingRequests : public ::testing::Test {
 protected:
  PendingRequests() { harness.open(A, "x = 1\n"); }

  // The document must be open: the result of find() is used without a check.
  uint64_t generation(const std::string& uri) {
    return harness.state.documents->sync().documents().find(uri)->generation;
  }

  RequestHarness harness;
};

TEST_F(PendingRequests, RegistrationRecordsTheDocumentsGeneration) {
  // Three registrations: on an open document, on no document, and on a URI that isn't open. The
  // last two record no generation a change could outdate.
  Responder on_a = register_pending_request(harness.state, SEVEN, A);
  Responder workspace = register_pending_request(harness.state, SEVEN_TEXT, std::nullopt);
  Responder unopened = register_pending_request(harness.state, protocol::RequestId{int64_t{8}}, "file:///w/none.jl");
  const PendingRequest& entry = harness.state.pending.at(SEVEN);
  EXPECT_EQ(entry.uri, A);
  EXPECT_EQ(entry.generation, generation(A));
  // The integer 7 and the text "7" are two requests.
  EXPECT_EQ(harness.state.pending.at(SEVEN_TEXT).uri, std::nullopt);
  EXPECT_EQ(harness.state.pending.at(protocol::RequestId{int64_t{8}}).generation, std::nullopt);
  EXPECT_EQ(on_a.id(), SEVEN);

  // A second registration under one id takes the entry over.
  harness.change(A, "x = 2\n", 2);
  (void)register_pending_request(harness.state, SEVEN, A).withdraw();
  // The document has changed in between, so the entry now holds the newer generation and not the
  // one first recorded.
  EXPECT_EQ(harness.state.pending.at(SEVEN).generation, generation(A));
  // Still the ids 7, "7" and 8: registering 7 again added none, and withdrawing its responder
  // didn't remove the entry.
  EXPECT_EQ(harness.state.pending.size(), 3u);
  (void)on_a.withdraw();
  (void)workspace.withdraw();
  (void)unopened.withdraw();
}

struct JudgeCase {
  const char* name;
  // Runs after the registration and before the answer, as edits do that arrive while a job is at
  // work.
  std::function<void(RequestHarness&)> meanwhile;
  // False registers the request without a URI, so no change of a document can make its answer
  // stale.
  bool on_document;
  // The response the client gets: its error code, 0 for the result itself.
  int32_t code;
};

TEST_F(PendingRequests, ResponsesAreCurrentOnlyAtTheRecordedGeneration) {
  const JudgeCase cases[] = {
      {"unchanged", [](RequestHarness&) {}, true, 0},
      {"changed", [](RequestHarness& h) { h.change(A, "x = 2\n", 2); }, true, protocol::CONTENT_MODIFIED},
      {"closed", [](RequestHarness& h) { h.close(A); }, true, protocol::CONTENT_MODIFIED},
      // The same version after a reopen is another text all the same.
      {"closed and reopened at the same version",
       [](RequestHarness& h) {
         // Text and version end up as they were; only the generation tells the reopened document
         // from the old one.
         h.close(A);
         h.open(A, "x = 1\n", 1);
       },
       true, protocol::CONTENT_MODIFIED},
      {"another document changed", [](RequestHarness& h) { h.open("file:///w/b.jl", "y\n"); }, true, 0},
      // Neovim's flush can send a change with no content: the text is the same.
      {"a change without content changes",
       [](RequestHarness& h) {
         // The version goes to 2 but the list of changes is empty, so the generation stays and the
         // answer is still good.
         h.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", A}, {"version", 2}}}, {"contentChanges", json::array()}});
       },
       true, 0},
      {"a workspace request while the document changed", [](RequestHarness& h) { h.change(A, "x = 3\n", 3); }, false,
       0},
  };
  for (const JudgeCase& c : cases) {
    // Each case has a harness of its own, because some close or change the document.
    RequestHarness h;
    h.open(A, "x = 1\n", 1);
    // Clears responses left from opening, so that the one read later belongs to this request.
    while (h.client_response()) {
    }
    Responder responder =
        register_pending_request(h.state, SEVEN, c.on_document ? std::optional<std::string_view>(A) : std::nullopt);
    c.meanwhile(h);
    // This only queues the answer. It is judged against the document when deliver_outbound hands
    // it on.
    responder.respond(json{{"answer", 42}});
    h.deliver_outbound();
    std::optional<protocol::Response> response = h.client_response();
    ASSERT_TRUE(response) << c.name;
    EXPECT_EQ(response->id, SEVEN) << c.name;
    if (c.code == 0) {
      EXPECT_FALSE(response->error) << c.name;
      EXPECT_EQ(response->result, (json{{"answer", 42}})) << c.name;
    } else {
      ASSERT_TRUE(response->error) << c.name;
      EXPECT_EQ(response->error->code, c.code) << c.name;
      EXPECT_EQ(response->error->message, "document was modified") << c.name;
    }
    // The entry goes whether the client got the result or an error.
    EXPECT_TRUE(h.state.pending.empty()) << c.name;
  }
}

TEST_F(PendingRequests, ACancelAnswersOnceAndTheLateResponseIsDropped) {
  Responder responder = register_pending_request(harness.state, SEVEN, A);
  // The text "7" isn't the integer 7, so this cancels nothing and sends nothing.
  harness.notify("$/cancelRequest", {{"id", "7"}});  // another id
  EXPECT_FALSE(harness.client_response());
  harness.notify("$/cancelRequest", {{"id", 7}});
  // The answer to a cancel is there at once, without deliver_outbound, since it doesn't wait for
  // the job.
  std::optional<protocol::Response> cancelled = harness.client_response();
  ASSERT_TRUE(cancelled && cancelled->error);
  EXPECT_EQ(cancelled->id, SEVEN);
  EXPECT_EQ(cancelled->error->code, protocol::REQUEST_CANCELLED);
  EXPECT_EQ(cancelled->error->message, "request cancelled");
  EXPECT_TRUE(harness.state.pending.empty());

  harness.notify("$/cancelRequest", {{"id", 7}});
  // Cancelling again found no entry, and this late answer finds none either, so both pass without
  // a second response.
  responder.respond(nullptr);
  harness.deliver_outbound();
  EXPECT_FALSE(harness.client_response());
}

TEST_F(PendingRequests, TwoRequestsUnderOneIdGetOneAnswer) {
  Responder first = register_pending_request(harness.state, SEVEN, A);
  Responder second = register_pending_request(harness.state, SEVEN, A);
  first.respond(1);
  second.respond(2);
  harness.deliver_outbound();
  // Both responders share one entry. The answer delivered first takes it, even though the second
  // registration had replaced it, and the other finds nothing left.
  std::optional<protocol::Response> response = harness.client_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->result, 1);
  EXPECT_FALSE(harness.client_response());
}

TEST_F(PendingRequests, WithTheAnalysisThreadGoneRequestsFailAtOnce) {
  // With the receiving end gone, the job can't be handed over, and the request has to be answered
  // on the spot.
  harness.reads.receiver.reset();
  harness.request(SEVEN, "textDocument/hover",
                  {{"textDocument", {{"uri", A}}}, {"position", {{"line", 0}, {"character", 0}}}});
  std::optional<protocol::Response> response = harness.client_response();
  ASSERT_TRUE(response && response->error);
  EXPECT_EQ(response->id, SEVEN);
  EXPECT_EQ(response->error->code, protocol::INTERNAL_ERROR);
  EXPECT_EQ(response->error->message, "request failed: analysis thread is not running");
  EXPECT_TRUE(harness.state.pending.empty());
  // The job's responder gave its id up: nothing more comes.
  harness.deliver_outbound();
  EXPECT_FALSE(harness.client_response());
}

TEST(CodeActionFilter, KindsCompareWhole) {
  using enum DocumentKind;
  struct Case {
    DocumentKind kind;
    // No value means the client set no filter and takes all kinds; an empty list asks for none.
    std::optional<std::vector<std::string>> only;
    // Going by the table, Julia files offer "quickfix" and project files "refactor.rewrite". An
    // entry matches its own kind and the narrower ones below it: "refactor" lets
    // "refactor.rewrite" through, but "quickfix.sub" doesn't let "quickfix" through. The empty
    // kind matches, and one matching entry in the list is enough.
    bool wanted;
  };
  const Case cases[] = {
      {Julia, std::nullopt, true},
      {Julia, std::vector<std::string>{}, false},
      {Julia, std::vector<std::string>{"quickfix"}, true},
      {Julia, std::vector<std::string>{""}, true},
      {Julia, std::vector<std::string>{"quickfix.sub"}, false},
      {Julia, std::vector<std::string>{"refactor"}, false},
      {Project, std::nullopt, true},
      {Project, std::vector<std::string>{"refactor"}, true},
      {Project, std::vector<std::string>{"quickfix", "refactor.rewrite"}, true},
      {Project, std::vector<std::string>{"refactor.extract"}, false},
      {Project, std::vector<std::string>{"quickfix"}, false},
  };
  for (const Case& c : cases) {
    // In a failure message 99 marks a case without a list, to tell it from an empty one, which
    // prints 0.
    EXPECT_EQ(code_actions_wanted(c.kind, c.only), c.wanted)
        << static_cast<int>(c.kind) << " " << (c.only ? c.only->size() : 99);
  }
}

}  // namespace
}  // namespace quelm::server
