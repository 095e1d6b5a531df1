#pragma once
// A language client for the timing programs: `quelm lsp` as a child process
// behind two pipes, messages framed with Content-Length, and a wait for the
// publish of one document's diagnostics.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace quelm::bench {

class LspClient {
 public:
  // Starts the server and performs the handshake; `ok()` tells whether it went.
  explicit LspClient(const char* program) {
    int to_server[2], from_server[2];
    if (::pipe(to_server) != 0 || ::pipe(from_server) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_server[0], 0);
      ::dup2(from_server[1], 1);
      ::close(to_server[1]);
      ::close(from_server[0]);
      ::execl(program, program, "lsp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_server[0]);
    ::close(from_server[1]);
    in_ = to_server[1];
    out_ = from_server[0];
    send({{"jsonrpc", "2.0"},
          {"id", 1},
          {"method", "initialize"},
          {"params", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", nlohmann::json::object()}}}});
    std::optional<nlohmann::json> answer = next_message();
    ok_ = answer && answer->contains("result");
    notify("initialized", nlohmann::json::object());
  }

  ~LspClient() {
    if (pid_ <= 0) return;
    send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
    // Its answer is read, so the server never writes to a closed pipe.
    for (std::optional<nlohmann::json> message = next_message(); message; message = next_message())
      if (message->value("id", 0) == 2) break;
    notify("exit", nullptr);
    ::close(in_);
    ::close(out_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

  bool ok() const { return ok_; }
  pid_t pid() const { return pid_; }

  void notify(const char* method, nlohmann::json params) {
    nlohmann::json message = {{"jsonrpc", "2.0"}, {"method", method}};
    if (!params.is_null()) message["params"] = std::move(params);
    send(message);
  }

  void open(const std::string& uri, const std::string& text, int version) {
    notify("textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "julia"}, {"version", version}, {"text", text}}}});
  }

  void request(int64_t id, const char* method, nlohmann::json params) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  }

  // The response to `id`, the messages before it skipped; none when the
  // server ended first.
  std::optional<nlohmann::json> wait_response(int64_t id) {
    for (std::optional<nlohmann::json> message = next_message(); message; message = next_message())
      if (!message->contains("method") && message->value("id", int64_t{-1}) == id) return message;
    return std::nullopt;
  }

  // Waits until every URI of `uris` has had a publish; false when the server
  // ended first.
  bool wait_publishes(std::set<std::string> uris) {
    while (!uris.empty()) {
      std::optional<nlohmann::json> message = next_message();
      if (!message) return false;
      if (message->value("method", "") == "textDocument/publishDiagnostics")
        uris.erase((*message)["params"].value("uri", ""));
    }
    return true;
  }

  // Waits for a publish for `uri` with `version` (any version when none);
  // gives its diagnostics, or none when the server ended.
  std::optional<nlohmann::json> wait_publish(const std::string& uri, std::optional<int> version) {
    for (;;) {
      std::optional<nlohmann::json> message = next_message();
      if (!message) return std::nullopt;
      if (message->value("method", "") != "textDocument/publishDiagnostics") continue;
      const nlohmann::json& params = (*message)["params"];
      if (params.value("uri", "") != uri) continue;
      if (version && params.value("version", -1) != *version) continue;
      return params["diagnostics"];
    }
  }

 private:
  void send(const nlohmann::json& message) {
    std::string body = message.dump();
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    size_t written = 0;
    while (written < frame.size()) {
      ssize_t n = ::write(in_, frame.data() + written, frame.size() - written);
      if (n <= 0) return;
      written += static_cast<size_t>(n);
    }
  }

  bool fill() {
    char chunk[65536];
    ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  std::optional<nlohmann::json> next_message() {
    for (;;) {
      size_t header_end = buffer_.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        size_t at = buffer_.find("Content-Length: ");
        size_t length = std::stoul(buffer_.substr(at + 16, header_end - at - 16));
        if (buffer_.size() >= header_end + 4 + length) {
          nlohmann::json message = nlohmann::json::parse(buffer_.substr(header_end + 4, length));
          buffer_.erase(0, header_end + 4 + length);
          return message;
        }
      }
      if (!fill()) return std::nullopt;
    }
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool ok_ = false;
  std::string buffer_;
};

// The resident memory of a process, in MB; 0 when it cannot be read.
inline double resident_megabytes(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return 0;
  char line[256];
  double kilobytes = 0;
  while (std::fgets(line, sizeof line, file))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kilobytes = std::atof(line + 6);
  std::fclose(file);
  return kilobytes / 1024.0;
}

}  // namespace quelm::bench
