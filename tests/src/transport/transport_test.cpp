/*
 * Runs a transport over two pipes, with the test playing the client at the other ends. Bytes
 * written to one pipe come out as messages on the incoming channel, and responses sent to the
 * outgoing channel come out framed on the other pipe. An orderly end takes the steps in sequence:
 * receive until the incoming channel is closed, close the outgoing one, then join the threads
 * within a time limit.
 */
#include "transport/transport.hpp"

#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "common/fd_writer.hpp"
#include "common/system.hpp"
#include "protocol/error_codes.hpp"

namespace quelm::transport {
namespace {

using namespace std::chrono_literals;

std::string framed(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// In each pair index 0 is the reading end and 1 the writing end. The transport gets to_server[0]
// and from_server[1]. Tests declare the pipes before the transport, so they are destroyed after it
// and the descriptors stay open as long as it exists.
struct Pipes {
  int to_server[2];
  int from_server[2];
  Pipes() {
    EXPECT_EQ(::pipe(to_server), 0);
    EXPECT_EQ(::pipe(from_server), 0);
  }
  ~Pipes() {
    for (int fd : {to_server[0], to_server[1], from_server[0], from_server[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void close_input() {
    ::close(to_server[1]);
    // The mark keeps the destructor from closing the number again, when it might already belong to
    // another file.
    to_server[1] = -1;
  }
  // Reads until the end of the stream, which comes only once every writing end is closed. A caller
  // must close from_server[1] first, or read blocks forever.
  std::string read_all() {
    std::string out;
    char chunk[4096];
    while (true) {
      ssize_t got = ::read(from_server[0], chunk, sizeof chunk);
      if (got <= 0) break;
      out.append(chunk, static_cast<size_t>(got));
    }
    return out;
  }
};

TEST(Transport, PassesMessagesOnAndAnswersBadBodies) {
  Pipes pipes;
  Transport transport = open_transport(pipes.to_server[0], pipes.from_server[1]);
  // Of these six pieces only the first request and "exit" reach the incoming channel. The broken
  // JSON and the batch are each answered with an error, while the noise between frames gets no
  // answer.
  std::string input = framed(R"({"jsonrpc":"2.0","id":1,"method":"a"})") + framed("{bad") + framed("[1,2]") +
                      "noise\r\n\r\n" + framed(R"({"jsonrpc":"2.0","method":"exit"})") +
                      framed(R"({"jsonrpc":"2.0","id":2,"method":"after-exit"})");
  ASSERT_TRUE(write_all(pipes.to_server[1], input).has_value());

  std::optional<protocol::Message> first = transport.connection.incoming.recv();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(std::get<protocol::Request>(*first).method, "a");
  std::optional<protocol::Message> second = transport.connection.incoming.recv();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(std::get<protocol::Notification>(*second).method, "exit");
  // The reader stops after "exit": nothing more arrives.
  EXPECT_EQ(transport.connection.incoming.recv(), std::nullopt);

  // Sent after the reader has stopped, so the two error answers come before this one in the
  // output.
  ASSERT_TRUE(transport.connection.outgoing.send(protocol::success_response(protocol::RequestId{int64_t{1}}, 3)));
  transport.connection.outgoing.close();
  ASSERT_TRUE(transport.threads.join(5s).has_value());
  ::close(pipes.from_server[1]);
  pipes.from_server[1] = -1;
  // The match is exact, down to the order of the keys and the JSON library's own wording of the
  // parse error, so a change in either shows up here.
  EXPECT_EQ(
      pipes.read_all(),
      framed(
          R"({"error":{"code":-32700,"message":"invalid JSON: [json.exception.parse_error.101] parse error at line 1, column 2: syntax error while parsing object key - invalid literal; last read: '{b'; expected string literal"},"id":null,"jsonrpc":"2.0"})") +
          framed(
              R"({"error":{"code":-32600,"message":"invalid message: batches are not supported"},"id":null,"jsonrpc":"2.0"})") +
          framed(R"({"id":1,"jsonrpc":"2.0","result":3})"));
}

TEST(Transport, TheIncomingChannelClosesAtTheEndOfInput) {
  Pipes pipes;
  Transport transport = open_transport(pipes.to_server[0], pipes.from_server[1]);
  // Here the input ends without an "exit" message, and the channel must close all the same.
  pipes.close_input();
  EXPECT_EQ(transport.connection.incoming.recv(), std::nullopt);
  transport.connection.outgoing.close();
  EXPECT_TRUE(transport.threads.join(5s).has_value());
}

TEST(Transport, AFailedWriteIsReportedAndLaterSendsFail) {
  // Writing to a pipe that nobody reads raises SIGPIPE, which by default ends the process. Once
  // ignored, the write fails with an error that can be reported.
  ignore_sigpipe();  // as the program does
  Pipes pipes;
  ::close(pipes.from_server[0]);
  pipes.from_server[0] = -1;
  Transport transport = open_transport(pipes.to_server[0], pipes.from_server[1]);
  // The send succeeds because it only hands the response to the channel; the failed write shows up
  // later, in the result of join.
  ASSERT_TRUE(transport.connection.outgoing.send(protocol::success_response(protocol::RequestId{int64_t{1}}, 3)));
  pipes.close_input();
  EXPECT_EQ(transport.connection.incoming.recv(), std::nullopt);
  Result<void> joined = transport.threads.join(5s);
  ASSERT_FALSE(joined.has_value());
  EXPECT_NE(joined.error().find("failed to write to the client"), std::string::npos) << joined.error();
  // The test never closed the outgoing channel itself, so the refusal must come from the failed
  // write.
  EXPECT_FALSE(transport.connection.outgoing.send(protocol::success_response(protocol::RequestId{int64_t{2}}, 3)));
}

}  // namespace
}  // namespace quelm::transport
