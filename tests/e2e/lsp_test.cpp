// `quelm lsp` as a process: the exit statuses a client sees, and a stream of
// framing and body faults that never costs an answer to a well-framed request.

#include <charconv>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_runner.hpp"

namespace {

using nlohmann::json;

// The length is taken from the body itself and counts bytes, so the header stays right for bodies
// of random bytes and for an empty one (`Content-Length: 0`).
std::string frame(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string message(const json& value) { return frame(value.dump()); }

const std::string INITIALIZE =
    message({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
const std::string INITIALIZED = message({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
// The id is a string, so the answer to it can't be mistaken for the answer to a request numbered
// with an integer.
const std::string SHUTDOWN = message({{"jsonrpc", "2.0"}, {"id", "bye"}, {"method", "shutdown"}});
const std::string EXIT = message({{"jsonrpc", "2.0"}, {"method", "exit"}});

// The bodies of the frames the server wrote.
std::vector<json> responses(const std::string& out) {
  std::vector<json> bodies;
  size_t at = 0;
  while ((at = out.find("Content-Length: ", at)) != std::string::npos) {
    size_t length = 0;
    // 16 is the length of "Content-Length: "; from_chars stops at the first character that is no
    // digit, here the "\r".
    std::from_chars(out.data() + at + 16, out.data() + out.size(), length);
    size_t body = out.find("\r\n\r\n", at) + 4;
    bodies.push_back(json::parse(out.substr(body, length)));
    // Going on behind the body keeps a "Content-Length: " inside a body from being taken for a
    // header.
    at = body + length;
  }
  return bodies;
}

struct StatusCase {
  const char* name;
  std::string input;
  int status;
  std::string err;
};

TEST(Lsp, ExitStatuses) {
  const StatusCase cases[] = {
      {"shutdown then exit", INITIALIZE + INITIALIZED + SHUTDOWN + EXIT, 0, ""},
      {"exit without shutdown", INITIALIZE + INITIALIZED + EXIT, 1, ""},
      {"input closed without shutdown", INITIALIZE + INITIALIZED, 1, ""},
      {"input closed before initialize", "", 1, "error: disconnected channel\n"},
      {"input closed after shutdown", INITIALIZE + SHUTDOWN, 1,
       "error: channel disconnected waiting for exit notification\n"},
  };
  for (const StatusCase& c : cases) {
    // The expected error texts are compared whole, so logging is turned off.
    CliRun run = run_quelm({"lsp"}, c.input, "", {"QUELM_LOG=off"});
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

TEST(Lsp, AnswersShutdownBeforeExiting) {
  CliRun run = run_quelm({"lsp"}, INITIALIZE + INITIALIZED + SHUTDOWN + EXIT);
  std::vector<json> bodies = responses(run.out);
  // Two requests give two answers; the notifications have no id and get none. The assertion stops
  // the test before the indexing below.
  ASSERT_EQ(bodies.size(), 2u) << run.out;
  EXPECT_EQ(bodies[0]["id"], 0);
  EXPECT_TRUE(bodies[0]["result"].contains("capabilities"));
  EXPECT_EQ(bodies[1], json({{"jsonrpc", "2.0"}, {"id", "bye"}, {"result", nullptr}}));
}

// Random bytes, raw or framed as bodies, before each of many well-framed
// requests: every request is answered, and the session still ends cleanly.
TEST(Lsp, RandomBytesNeverCostAWellFramedRequestItsAnswer) {
  constexpr int COUNT = 10000;
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(61);
  std::string input = INITIALIZE + INITIALIZED;
  for (int i = 0; i < COUNT; ++i) {
    std::string junk(std::uniform_int_distribution<size_t>(0, 48)(random), '\0');
    for (char& c : junk) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    // Even rounds put the junk between frames, where the server has to find the next header by
    // itself; odd rounds give it a valid frame with a junk body.
    input += (i % 2 == 0) ? junk : frame(junk);
    input += message({{"jsonrpc", "2.0"}, {"id", i}, {"method", "textDocument/hover"}});
  }
  input += SHUTDOWN + EXIT;
  CliRun run = run_quelm({"lsp"}, input, "", {"QUELM_LOG=off"});
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 500);
  std::set<int64_t> answered;
  for (const json& body : responses(run.out)) {
    // The hover requests carry no params, so their answer is the "invalid params" error of
    // JSON-RPC. Asking for that code leaves out the answer to `initialize`, which shares id 0 with
    // the first hover request.
    if (body["id"].is_number_integer() && body.contains("error") && body["error"]["code"] == -32602) {
      answered.insert(body["id"].get<int64_t>());
    }
  }
  EXPECT_EQ(answered.size(), static_cast<size_t>(COUNT));
}

}  // namespace
