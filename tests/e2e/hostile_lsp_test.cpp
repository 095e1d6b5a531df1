// 10,000 hostile messages through `quelm lsp` as a process: nothing
// crashes, every well-framed request gets exactly one response, and the
// server still formats afterwards and ends with status 0.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lsp/hostile/hostile_messages.hpp"

namespace {

using nlohmann::json;
using quelm::testing::lsp_frame;

// Runs `quelm lsp` as a child process with a pipe to its input and one from its output.
// `write_all` uses only `in_`, while `next` uses only `out_` and `buffer_`, so one thread may
// write while another reads. `wait_status` closes the input, so it comes after the last write.
class ServerProcess {
 public:
  ServerProcess() {
    int to_server[2], from_server[2];
    // On failure the descriptors and `pid_` stay -1, so later writes report false and the
    // destructor has nothing to stop.
    if (::pipe(to_server) != 0 || ::pipe(from_server) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_server[0], 0);
      ::dup2(from_server[1], 1);
      ::close(to_server[1]);
      ::close(from_server[0]);
      ::setenv("QUELM_LOG", "off", 1);
      ::execl(QUELM_BINARY, QUELM_BINARY, "lsp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_server[0]);
    ::close(from_server[1]);
    in_ = to_server[1];
    out_ = from_server[0];
  }
  ~ServerProcess() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    // A negative `status_` means the child was not waited for, as when an ASSERT leaves the test
    // early. The check on `pid_` matters: `kill` with -1 would signal every process it may reach.
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool write_all(const std::string& bytes) {
    for (size_t written = 0; written < bytes.size();) {
      // A pipe may take only part of the bytes, so the loop goes on from where the last write
      // stopped.
      ssize_t n = ::write(in_, bytes.data() + written, bytes.size() - written);
      if (n <= 0) return false;
      written += static_cast<size_t>(n);
    }
    return true;
  }

  // The next message, or none at the deadline or the end of output.
  std::optional<json> next(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      size_t header_end = buffer_.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        // 16 is the length of `Content-Length: `; `stoul` stops at the carriage return.
        size_t length = std::stoul(buffer_.substr(buffer_.find("Content-Length: ") + 16));
        // The 4 counts the blank line that ends the header. With a header end at 17 and a body of
        // 2 bytes, 23 bytes must be there; until then the loop reads more.
        if (buffer_.size() >= header_end + 4 + length) {
          json message = json::parse(buffer_.substr(header_end + 4, length));
          // Bytes after this message stay in the buffer for the next call, since one read may
          // bring several messages.
          buffer_.erase(0, header_end + 4 + length);
          return message;
        }
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd{out_, POLLIN, 0};
      // A timeout or an interrupted call goes round again, where the deadline check decides
      // whether to stop.
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[65536];
      ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  int wait_status() {
    ::close(in_);
    // Keeps the destructor from closing the descriptor again; closing it above gives the server
    // the end of its input.
    in_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Death by a signal becomes 128 plus its number, as in a shell: 139 for signal 11. It can
    // never pass for a clean exit.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string buffer_;
};

json hostile_request(json id, const char* method, json params) {
  return {{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"method", method}, {"params", std::move(params)}};
}

TEST(HostileLsp, TenThousandMessagesLeaveTheServerServing) {
  quelm::testing::HostileStream stream = quelm::testing::hostile_stream(64, 10000);
  ServerProcess server;
  std::string handshake =
      lsp_frame(hostile_request(0, "initialize", {{"capabilities", json::object()}}).dump()) +
      lsp_frame(json{{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}}.dump());
  // Written from a second thread because pipes hold little: if this thread wrote everything before
  // reading, the server could block on its full output and stop reading its input.
  std::thread writer([&] { server.write_all(handshake + stream.bytes); });

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::map<std::string, int> answers;
  size_t answered = 0;
  size_t scalar_params_refused = 0;
  while (answered < stream.request_ids.size()) {
    std::optional<json> message = server.next(deadline);
    if (!message) break;
    // Without an `id` it is a notification; with a `method` too it is the server's own request.
    // Neither is a response.
    if (!message->contains("id") || message->contains("method")) continue;
    // The dumped form keeps the number 1 and the string "1" apart as keys.
    std::string id = (*message)["id"].dump();
    if (!stream.request_ids.contains(id)) continue;
    // Only the first response advances the loop; repeats still raise the count, which is checked
    // to be 1 below.
    if (++answers[id] == 1) ++answered;
    if (stream.scalar_params_ids.contains(id))
      scalar_params_refused += message->value(json::json_pointer("/error/code"), 0) == -32602;
  }
  // Must come before the first ASSERT, which returns from the test: destroying a thread that was
  // not joined ends the program. It also keeps later writes from mixing with the stream.
  writer.join();
  EXPECT_EQ(answered, stream.request_ids.size());
  int shown = 0;
  for (const std::string& id : stream.request_ids)
    if (!answers.contains(id) && ++shown < 5) ADD_FAILURE() << "unanswered " << id;
  for (const auto& [id, count] : answers) EXPECT_EQ(count, 1) << id;
  // Without this, a stream with no such requests would pass the next comparison as 0 equal to 0.
  EXPECT_FALSE(stream.scalar_params_ids.empty());
  EXPECT_EQ(scalar_params_refused, stream.scalar_params_ids.size());

  json format = hostile_request(
      "final", "textDocument/formatting",
      {{"textDocument", {{"uri", stream.julia_uri}}}, {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
  ASSERT_TRUE(server.write_all(lsp_frame(format.dump())));
  std::optional<json> formatted;
  // Skips whatever still arrives before the final answer; a late response to an id of the stream
  // is a duplicate.
  while ((formatted = server.next(deadline)) && formatted->value("id", json()) != "final") {
    std::string id = formatted->value("id", json()).dump();
    EXPECT_FALSE(stream.request_ids.contains(id)) << "a second response for " << id;
  }
  ASSERT_TRUE(formatted) << "no answer to the formatting request";
  EXPECT_TRUE((*formatted)["result"].is_array()) << formatted->dump();

  ASSERT_TRUE(server.write_all(lsp_frame(hostile_request("bye", "shutdown", nullptr).dump()) +
                               lsp_frame(json{{"jsonrpc", "2.0"}, {"method", "exit"}}.dump())));
  while (std::optional<json> message = server.next(deadline))
    if (message->value("id", json()) == "bye") break;
  EXPECT_EQ(server.wait_status(), 0);
}

}  // namespace
