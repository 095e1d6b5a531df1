// A responder sends exactly one response; released unanswered it sends
// -32603, with the failure's text when its job failed.

#include "server/responder.hpp"

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "db/database.hpp"
#include "protocol/error_codes.hpp"
#include "server/analysis/task_pool.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

const protocol::RequestId ID{int64_t{3}};

// Stands in for the writer to the client. Every responder() has the same id and sends into the
// same channel, and sent() empties it, so each check sees only what came since the last one.
struct Outbound {
  Channel<OutboundMessage> channel = make_channel<OutboundMessage>();

  Responder responder() { return Responder(ID, channel.sender); }
  std::vector<protocol::Response> sent() {
    std::vector<protocol::Response> out;
    // Stops at the first empty read. std::get throws on a message that is not a response, so
    // nothing else can slip by unnoticed.
    for (TryRecv<OutboundMessage> got = channel.receiver.try_recv(); got.value; got = channel.receiver.try_recv())
      out.push_back(std::get<protocol::Response>(got.value->value));
    return out;
  }
};

void expect_failed(const std::vector<protocol::Response>& sent, const std::string& message) {
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, ID);
  ASSERT_TRUE(sent[0].error);
  EXPECT_EQ(sent[0].error->code, protocol::INTERNAL_ERROR);
  EXPECT_EQ(sent[0].error->message, message);
}

// Both objects are destroyed before the count is taken. If the moved-from responder still owed an
// answer, its release would add a second response.
TEST(Responder, SendsOnce) {
  Outbound outbound;
  {
    Responder responder = outbound.responder();
    Responder moved = std::move(responder);
    moved.respond(json::array());
    EXPECT_TRUE(moved.answered());
    EXPECT_THROW(moved.respond(nullptr), InvariantError);
  }
  std::vector<protocol::Response> sent = outbound.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, ID);
  EXPECT_FALSE(sent[0].error);
  EXPECT_EQ(sent[0].result, json::array());
}

TEST(Responder, ReleasedUnansweredItFails) {
  // Three ways to let go of a responder: destroying it sends the failure, withdrawing it first
  // sends nothing, and assigning over it counts as a release.
  Outbound outbound;
  { Responder responder = outbound.responder(); }
  expect_failed(outbound.sent(), "request failed");

  { (void)outbound.responder().withdraw(); }
  EXPECT_TRUE(outbound.sent().empty());

  Responder kept = outbound.responder();
  // The failure must carry id 3, that of the responder being replaced, not id 4 of the new one.
  kept = Responder(protocol::RequestId{int64_t{4}}, outbound.channel.sender);
  expect_failed(outbound.sent(), "request failed");
  (void)kept.withdraw();
}

// A kind that fails: its answer names the failure and the failure goes on
// to the worker, which logs it.
TEST(Responder, AFailedJobSaysWhy) {
  Outbound outbound;
  Responder responder = outbound.responder();
  // answer_failures sends the answer and lets the exception travel on, so both are checked.
  EXPECT_THROW(answer_failures(responder, [] { invariant_failed("no tree"); }), InvariantError);
  expect_failed(outbound.sent(), "request failed: no tree");

  Responder answered = outbound.responder();
  EXPECT_THROW(answer_failures(answered,
                               [&] {
                                 // Already answered when the exception comes, so no failure is
                                 // added: the null result stays the only response. The thrown int
                                 // shows that exceptions of any type pass through.
                                 answered.respond(nullptr);
                                 throw 1;
                               }),
               int);
  ASSERT_EQ(outbound.sent().size(), 1u);
}

TEST(Responder, AJobWhosePoolHasClosedFails) {
  Outbound outbound;
  auto document = std::make_shared<const OpenDocument>("x\n");
  Channel<Task> pool = make_channel<Task>();
  // With no receiver the send is refused and the task is destroyed along with its responder, whose
  // release answers the client. No exception took part, so the text gives no reason.
  pool.receiver.reset();
  EXPECT_FALSE(pool.sender.send(read_task(jobs::Hover{{outbound.responder(), "/w/a.jl", document}, {}},
                                          db::AnalysisDatabase().clone("test"), text::PositionEncoding::Utf16)));
  expect_failed(outbound.sent(), "request failed");
}

}  // namespace
}  // namespace quelm::server
