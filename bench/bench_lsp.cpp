// `quelm lsp` as an editor starts and stops it, through the project's own
// transport on the client side:
//
//   process-start      spawning `quelm --version` until it has exited
//   initialize         spawning `quelm lsp` until the initialize result is read
//   shutdown-to-exit   sending "shutdown" until the process has exited after "exit"
//
// Each figure is the best and the median of ROUNDS runs, in milliseconds.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "transport/transport.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using quelm::protocol::Message;

constexpr int ROUNDS = 30;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Child {
  pid_t pid = -1;
  int to_child = -1;
  int from_child = -1;
};

Child spawn(const std::string& binary, std::vector<std::string> args) {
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

int wait_for(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Message request(int64_t id, const char* method, nlohmann::json params) {
  return quelm::protocol::Request{quelm::protocol::RequestId{id}, method, std::move(params)};
}

struct Round {
  double initialize = 0;
  double shutdown_to_exit = 0;
  int status = -1;
};

Round lsp_round(const std::string& binary) {
  Round round;
  Clock::time_point start = Clock::now();
  Child child = spawn(binary, {"lsp"});
  quelm::transport::Transport client = quelm::transport::open_transport(child.from_child, child.to_child);
  (void)client.connection.outgoing.send(request(1, "initialize", {{"capabilities", nlohmann::json::object()}}));
  (void)client.connection.incoming.recv();
  round.initialize = ms_since(start);
  (void)client.connection.outgoing.send(quelm::protocol::Notification{"initialized", nlohmann::json::object()});
  Clock::time_point shutdown = Clock::now();
  (void)client.connection.outgoing.send(request(2, "shutdown", nullptr));
  (void)client.connection.incoming.recv();
  (void)client.connection.outgoing.send(quelm::protocol::Notification{"exit", nullptr});
  round.status = wait_for(child.pid);
  round.shutdown_to_exit = ms_since(shutdown);
  client.connection.outgoing.close();
  (void)client.threads.join(std::chrono::seconds(1));
  ::close(child.to_child);
  ::close(child.from_child);
  return round;
}

double version_round(const std::string& binary) {
  Clock::time_point start = Clock::now();
  Child child = spawn(binary, {"--version"});
  ::close(child.to_child);
  char sink[256];
  while (::read(child.from_child, sink, sizeof sink) > 0) {
  }
  ::close(child.from_child);
  (void)wait_for(child.pid);
  return ms_since(start);
}

void report(const char* name, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-18s %7.2f ms best, %7.2f ms median\n", name, times.front(), times[times.size() / 2]);
}

}  // namespace

int main() {
  std::filesystem::path quelm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quelm";
  if (!std::filesystem::exists(quelm)) {
    std::printf("skipped: no %s\n", quelm.c_str());
    return 0;
  }
  std::vector<double> start, initialize, shutdown;
  for (int i = 0; i < ROUNDS; ++i) {
    start.push_back(version_round(quelm));
    Round round = lsp_round(quelm);
    if (round.status != 0) {
      std::printf("quelm lsp ended with status %d\n", round.status);
      return 1;
    }
    initialize.push_back(round.initialize);
    shutdown.push_back(round.shutdown_to_exit);
  }
  report("process-start", start);
  report("initialize", initialize);
  report("shutdown-to-exit", shutdown);
  return 0;
}
