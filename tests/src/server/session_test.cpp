/*
 * Runs the real server loop on a thread of its own and talks to it as a client would, through
 * channels in memory. Session owns the client's ends of those channels: tests send messages, read
 * the replies in order, and call finish() to close the input, wait for the thread and learn how
 * the session ended. The tests follow the life of a session from the refusals before initialize to
 * shutdown and exit. The last one calls wait_for_exit directly, without a server.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "protocol/error_codes.hpp"
#include "server/handshake.hpp"
#include "server/run_server.hpp"

namespace quelm::server {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using protocol::Message;

Message request(int64_t id, std::string method, json params = json::object()) {
  return protocol::Request{protocol::RequestId{id}, std::move(method), std::move(params)};
}
Message notification(std::string method) { return protocol::Notification{std::move(method), json::object()}; }

// Always uses id 1, so the other requests of a test take different numbers.
Message initialize(json params = {{"capabilities", json::object()}}) { return request(1, "initialize", params); }

// A server on a thread of its own over an in-memory connection; the test is
// the client.
class Session {
 public:
  // The server's ends are moved into its connection. The test then holds the only sender to the
  // server, and dropping it closes the server's input.
  Session() {
    Channel<Message> in = make_channel<Message>();
    Channel<Message> out = make_channel<Message>();
    to_server_ = std::move(in.sender);
    from_server_ = std::move(out.receiver);
    thread_ =
        Thread("test-server", [this, connection = protocol::Connection{std::move(in.receiver), std::move(out.sender)}] {
          end_ = run_server(connection);
        });
  }
  // Also ends the thread when a failed assertion leaves a test early. After an explicit finish()
  // this is a second call, so finish() has to bear being repeated.
  ~Session() { (void)finish(); }

  void send(Message message) { ASSERT_TRUE(to_server_.send(std::move(message))); }
  void close_input() { to_server_.reset(); }

  // The next message to the client, which must come within a few seconds.
  Message next() {
    // The deadline turns a server that stays silent into a failed check instead of a test that
    // hangs. The caller then gets a placeholder notification.
    TryRecv<Message> got = from_server_.recv_until(std::chrono::steady_clock::now() + 5s);
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    return got.value.value_or(notification("<nothing>"));
  }
  protocol::Response next_response() {
    Message message = next();
    EXPECT_TRUE(std::holds_alternative<protocol::Response>(message)) << protocol::debug_message(message);
    return std::get_if<protocol::Response>(&message) ? std::get<protocol::Response>(message) : protocol::Response{};
  }
  // Gives 0 for a response without an error, which matches none of the codes the tests expect.
  int32_t next_error_code() {
    protocol::Response response = next_response();
    return response.error ? response.error->code : 0;
  }

  // The order matters. The server may be waiting for a message, so the input is closed before the
  // join, and end_ is written by the server's thread, so it is read only after it.
  Result<SessionEnd> finish() {
    close_input();
    thread_.join();
    return end_;
  }

 private:
  Sender<Message> to_server_;
  Receiver<Message> from_server_;
  Result<SessionEnd> end_ = failure("not ended");
  Thread thread_;
};

// One message sequence with its expected end: either a status, or the text of the error when end
// is empty.
struct EndCase {
  const char* name;
  std::vector<Message> messages;
  std::optional<SessionEnd> end;  // none: an error
  std::string error;
};

TEST(Session, EndsWithTheStatusTheSequenceDeserves) {
  const EndCase cases[] = {
      {"shutdown then exit",
       {initialize(), notification("initialized"), request(2, "shutdown"), notification("exit")},
       SessionEnd::Clean,
       ""},
      {"exit alone", {initialize(), notification("initialized"), notification("exit")}, SessionEnd::Unclean, ""},
      {"input closed", {initialize(), notification("initialized")}, SessionEnd::Unclean, ""},
      {"exit before initialize", {notification("exit")}, SessionEnd::Unclean, ""},
      {"input closed before initialize", {notification("initialized")}, std::nullopt, "disconnected channel"},
      {"input closed after shutdown",
       {initialize(), request(2, "shutdown")},
       std::nullopt,
       "channel disconnected waiting for exit notification"},
  };
  for (const EndCase& c : cases) {
    Session session;
    for (const Message& message : c.messages) session.send(message);
    // For the cases named after closed input, this call is the event under test: it closes the
    // channel behind the last message. Messages already queued are still handled first.
    Result<SessionEnd> end = session.finish();
    if (c.end) {
      ASSERT_TRUE(end.has_value()) << c.name << ": " << end.error();
      EXPECT_EQ(*end, *c.end) << c.name;
    } else {
      ASSERT_FALSE(end.has_value()) << c.name;
      EXPECT_EQ(end.error(), c.error) << c.name;
    }
  }
}

// The dropped notification gets no reply, so the next response read is the one to request 8. That
// request has an array for parameters and is refused, and the server still accepts the proper
// initialize after it.
TEST(Session, BeforeInitializeRequestsAreRefusedAndTheWaitGoesOn) {
  Session session;
  session.send(request(7, "textDocument/hover"));
  EXPECT_EQ(session.next_error_code(), protocol::SERVER_NOT_INITIALIZED);
  session.send(notification("textDocument/didOpen"));  // dropped
  session.send(request(8, "initialize", json::array()));
  protocol::Response refused = session.next_response();
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->code, protocol::INVALID_PARAMS);
  EXPECT_EQ(refused.error->message, "invalid initialize params");
  session.send(initialize());
  protocol::Response answer = session.next_response();
  EXPECT_EQ(answer.id, protocol::RequestId{int64_t{1}});
  // The client offered no encodings, so the default is announced.
  EXPECT_EQ(answer.result["capabilities"]["positionEncoding"], "utf-16");
}

// The initialized notification is never sent. The hover error is about its parameters, which shows
// that the request got past the handshake to its method.
TEST(Session, RequestsBeforeInitializedAreServed) {
  Session session;
  session.send(initialize());
  session.next_response();
  session.send(protocol::Request{protocol::RequestId{std::string("h")}, "textDocument/hover", json::object()});
  protocol::Response answer = session.next_response();
  EXPECT_EQ(answer.id, protocol::RequestId{std::string("h")});
  EXPECT_EQ(answer.error->code, protocol::INVALID_PARAMS);
  EXPECT_EQ(answer.error->message, "invalid hover params");
}

TEST(Session, AfterShutdownRequestsAreRefusedUntilExit) {
  Session session;
  session.send(initialize());
  session.next_response();
  session.send(request(2, "shutdown"));
  // The answer to shutdown has to be taken first; otherwise the next read would return it in place
  // of the refusal.
  EXPECT_TRUE(session.next_response().result.is_null());
  session.send(request(3, "textDocument/hover"));
  protocol::Response refused = session.next_response();
  EXPECT_EQ(refused.error->code, protocol::INVALID_REQUEST);
  EXPECT_EQ(refused.error->message, "server is shutting down");
  session.send(notification("exit"));
  Result<SessionEnd> end = session.finish();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, SessionEnd::Clean);
}

// A root alone or the capability alone is not enough; here the capability is always given and the
// root varies.
TEST(Session, RegistersWatchedFilesOnlyWithARootAndDynamicRegistration) {
  json capabilities = {{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}};
  for (bool with_root : {false, true}) {
    Session session;
    json params = {{"capabilities", capabilities}};
    if (with_root) params["rootUri"] = "file:///tmp";
    session.send(initialize(params));
    session.next_response();
    // An unknown method that is certain to be answered. Without a root its error is the first
    // message to arrive, so the test need not wait for a timeout to know that no registration was
    // sent.
    session.send(request(9, "x"));
    Message first = session.next();
    const auto* registration = std::get_if<protocol::Request>(&first);
    EXPECT_EQ(registration != nullptr, with_root);
    if (registration) {
      EXPECT_EQ(registration->method, "client/registerCapability");
      EXPECT_EQ(registration->params["registrations"][0]["registerOptions"]["watchers"].size(), 7u);
    }
  }
}

// The channel variable still holds its sender, so the input stays connected and the wait can end
// only by its limit of 20 ms, not by a disconnect.
TEST(WaitForExit, TimesOut) {
  Channel<Message> in = make_channel<Message>();
  Channel<Message> out = make_channel<Message>();
  protocol::Connection connection{std::move(in.receiver), std::move(out.sender)};
  Result<void> waited = wait_for_exit(connection, 20ms);
  ASSERT_FALSE(waited.has_value());
  EXPECT_EQ(waited.error(), "timed out waiting for exit notification");
}

}  // namespace
}  // namespace quelm::server
