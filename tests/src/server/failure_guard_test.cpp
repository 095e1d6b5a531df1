/*
 * Checks that a failure inside guarded work ends as text or as an error answer instead of
 * escaping. `run_guarded` gives the failure's text, or nullopt when the work succeeds.
 * `guarded_request` builds on such a failure: it answers the client with an internal error and
 * drops the request's pending entry, so an answer arriving later through `on_outbound` is not sent
 * a second time.
 */
#include "server/failure_guard.hpp"

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "protocol/error_codes.hpp"
#include "server/handle_message.hpp"

namespace quelm::server {

using namespace ide;
namespace {

TEST(FailureGuard, GivesTheFailuresText) {
  EXPECT_EQ(run_guarded("x", [] {}), std::nullopt);
  EXPECT_EQ(run_guarded("x", [] { invariant_failed("broken"); }), "broken");
  // A thrown value that carries no text gets this fixed one.
  EXPECT_EQ(run_guarded("x", [] { throw 42; }), "<non-string panic payload>");
}

TEST(FailureGuard, AFailingRequestHandlerIsAnsweredOnceAndItsPendingEntryDropped) {
  Channel<protocol::Message> client = make_channel<protocol::Message>();
  LspState state;
  state.client = client.sender;
  protocol::Request request{protocol::RequestId{int64_t{5}}, "textDocument/hover", nullptr};
  guarded_request(state, request, [](LspState& s, protocol::Request& r) {
    // The entry is added before the failure, so the guard has something to remove.
    s.pending.emplace(r.id, PendingRequest{});
    invariant_failed("no tree");
  });
  EXPECT_TRUE(state.pending.empty());
  TryRecv<protocol::Message> sent = client.receiver.try_recv();
  ASSERT_EQ(sent.status, TryRecvStatus::Value);
  const auto& response = std::get<protocol::Response>(*sent.value);
  EXPECT_EQ(response.id, request.id);
  EXPECT_EQ(response.error->code, protocol::INTERNAL_ERROR);
  EXPECT_EQ(response.error->message, "internal error: no tree");
  EXPECT_EQ(client.receiver.try_recv().status, TryRecvStatus::Empty);

  // The background's late answer for it is not sent.
  on_outbound(state, OutboundMessage{protocol::success_response(request.id, nullptr)});
  EXPECT_EQ(client.receiver.try_recv().status, TryRecvStatus::Empty);
}

}  // namespace
}  // namespace quelm::server
