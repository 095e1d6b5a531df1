#pragma once
// A language client for the timing programs: `quelm lsp` as a child process
// behind two pipes, messages framed with Content-Length, and a wait for the
// publish of one document's diagnostics.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quelm::bench {

struct Child {
  pid_t pid = -1;
  int to_child = -1;
  int from_child = -1;
};

inline Child spawn(const std::string& binary, std::vector<std::string> args) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
  std::vector<char*> argv;
  std::string program = binary;
  argv.push_back(program.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  return Child{pid, in[1], out[0]};
}

inline int wait_for(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A client of its own framing, for documents: it reads the server's messages
// on the calling thread, one at a time, as it waits for publishes.
class LspClient {
 public:
  // Starts the server and performs the handshake; `ok()` tells whether it went.
  // `workspace_folders`, when given, is the initialize request's list.
  explicit LspClient(const std::string& program, nlohmann::json capabilities = nlohmann::json::object(),
                     nlohmann::json workspace_folders = nullptr) {
    Child child = spawn(program, {"lsp"});
    pid_ = child.pid;
    in_ = child.to_child;
    out_ = child.from_child;
    send({{"jsonrpc", "2.0"},
          {"id", 1},
          {"method", "initialize"},
          {"params",
           {{"processId", nullptr},
            {"rootUri", nullptr},
            {"capabilities", std::move(capabilities)},
            {"workspaceFolders", std::move(workspace_folders)}}}});
    std::optional<nlohmann::json> answer = next_message();
    ok_ = answer && answer->contains("result");
    notify("initialized", nlohmann::json::object());
  }

  ~LspClient() {
    if (pid_ <= 0) return;
    send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
    // Its answer is read, so the server never writes to a closed pipe.
    for (std::optional<nlohmann::json> message = next_message(); message; message = next_message())
      if (message->value("id", nlohmann::json()) == 2) break;
    notify("exit", nullptr);
    ::close(in_);
    ::close(out_);
    (void)wait_for(pid_);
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

  // Bytes as they are, framed or not.
  void write_bytes(const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
      ssize_t n = ::write(in_, bytes.data() + written, bytes.size() - written);
      if (n <= 0) return;
      written += static_cast<size_t>(n);
    }
  }

  // The next message from the server; none when it ended.
  std::optional<nlohmann::json> next() { return next_message(); }

  void request(int64_t id, const char* method, nlohmann::json params) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  }

  // The response to `id`, the messages before it skipped; none when the
  // server ended first.
  std::optional<nlohmann::json> wait_response(int64_t id) {
    for (std::optional<nlohmann::json> message = next_message(); message; message = next_message())
      if (!message->contains("method") && message->value("id", nlohmann::json()) == id) return message;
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
    write_bytes("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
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
