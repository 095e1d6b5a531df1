/*
 * Runs a binary in a child process and collects its exit status and the output that the chosen
 * variant captures. The general path forks with a pipe on each standard stream, drains the pipes,
 * then waits. Other variants swap a stream for a file, a terminal or a reader that stops early.
 * Where output is captured, it is read to its end before the wait, since a child blocked on a full
 * pipe would never exit. One variant only starts the child and hands back its pid.
 */
#include "cli_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace {

// Takes over the three descriptors and closes each one when its stream ends. Output and errors are
// polled together, so a child that fills one pipe while the other stays quiet is still served.
void drain(int out_fd, int err_fd, int in_fd, const std::string& input, CliRun& run) {
  size_t written = 0;
  // Closing at once lets the child see end of input, and no write of zero bytes is attempted.
  if (input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  char buffer[65536];
  while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    // Closed streams are left out, so n runs from 1 to 3 and the loop ends once all three are -1.
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < n; ++i) {
      // Tests for any event, not just POLLIN: a pipe whose writers are gone may report only
      // POLLHUP, and the read that follows then returns 0.
      if (!fds[i].revents) continue;
      int fd = fds[i].fd;
      if (fd == in_fd) {
        ssize_t k = ::write(fd, input.data() + written, input.size() - written);
        if (k > 0) written += static_cast<size_t>(k);
        // With SIGPIPE ignored, a child that has closed its input makes the write fail instead of
        // killing this process. The rest of the input is dropped and its output is still
        // collected.
        if (k < 0 || written == input.size()) {
          ::close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      ssize_t k = ::read(fd, buffer, sizeof buffer);
      if (k <= 0) {
        ::close(fd);
        (fd == out_fd ? out_fd : err_fd) = -1;
      } else {
        (fd == out_fd ? run.out : run.err).append(buffer, static_cast<size_t>(k));
      }
    }
  }
}

// The argument vector that runs `binary` with `args`; it points into both.
std::vector<char*> exec_arguments(std::string& binary, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(binary.data());
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // execve finds the end of the list by this null, so two arguments give a vector of four entries.
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

namespace {

// With `alarm_seconds`, SIGALRM ends the child after that long: the alarm
// outlives execve.
CliRun run_child(const std::string& binary_path, const std::vector<std::string>& args, const std::string& input,
                 const std::string& cwd, const std::vector<std::string>& env, unsigned alarm_seconds) {
  // The child may exit before reading all of its input.
  ::signal(SIGPIPE, SIG_IGN);
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // dup2 clears close-on-exec on the copies at 0, 1 and 2, while the originals vanish at execve.
  // Otherwise the child would hold a write end of its own input pipe and never see it end.
  if (::pipe2(in_pipe, O_CLOEXEC) || ::pipe2(out_pipe, O_CLOEXEC) || ::pipe2(err_pipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    // Leaves through _exit so that buffers copied by fork are not flushed a second time. A bad
    // directory and a failed execve both show up as status 127.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    // putenv keeps the pointer, not a copy, so the strings in `env` must live until execve. Only
    // the child's environment changes.
    for (const std::string& entry : env) ::putenv(const_cast<char*>(entry.c_str()));
    std::string binary = binary_path;
    if (alarm_seconds) ::alarm(alarm_seconds);
    ::execve(binary.c_str(), exec_arguments(binary, args).data(), environ);
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  CliRun run;
  // The parent's copies of the write ends must be closed by now, or the two output pipes would
  // never reach their end.
  drain(out_pipe[0], err_pipe[0], in_pipe[1], input, run);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit code passes through unchanged and a signal is added to 128: SIGALRM, 14 on Linux,
  // gives 142.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace

CliRun run_quelm(const std::vector<std::string>& args, const std::string& input, const std::string& cwd,
                 const std::vector<std::string>& env) {
  return run_child(QUELM_BINARY, args, input, cwd, env, 0);
}

CliRun run_quelm_bounded(unsigned seconds, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::string>& env) {
  return run_child(QUELM_BINARY, args, "", cwd, env, seconds);
}

CliRun run_program(const std::string& binary_path, const std::vector<std::string>& args, const std::string& input,
                   const std::string& cwd, const std::vector<std::string>& env) {
  return run_child(binary_path, args, input, cwd, env, 0);
}

// Returns without waiting, so the caller has to reap the pid. A failed fork is returned as -1.
int start_quelm_silent(const std::vector<std::string>& args, const std::string& cwd) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    // As from a terminal: a suite started in the background of a script
    // (or under nohup) inherits SIGINT (or SIGHUP) ignored, and the run
    // would then ignore it too.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal_number, SIG_DFL);
    // SIGQUIT dumps no core.
    struct rlimit no_core {
      0, 0
    };
    ::setrlimit(RLIMIT_CORE, &no_core);
    // An empty `cwd` does not mean the current directory here: chdir fails on an empty path and
    // the child exits with 127.
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    std::string binary = QUELM_BINARY;
    ::execv(binary.c_str(), exec_arguments(binary, args).data());
    ::_exit(127);
  }
  return pid;
}

// Only standard input is a terminal. Standard output is discarded, so `out` stays empty, and
// errors come through a pipe. If the terminal or pipe cannot be made, a default result is returned
// rather than an exception.
CliRun run_at_terminal(const std::vector<std::string>& args, const std::string& cwd) {
  int controller = -1, terminal = -1;
  if (::openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) return {};
  int err_pipe[2];
  if (::pipe(err_pipe) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(terminal, 0);
    int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, 1);
    ::dup2(err_pipe[1], 2);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
    std::string binary = QUELM_BINARY;
    ::execv(binary.c_str(), exec_arguments(binary, args).data());
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  ::close(terminal);
  // The controller stays open until the child has been reaped, because closing it would hang up
  // the child's terminal.
  CliRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(err_pipe[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(n));
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(controller);
  // Unlike the other runners, death by any signal is reported as -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

namespace {

// Reads `fd` to its end.
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// Starts build/quelm with standard input empty, standard output on `out_fd`
// and standard error into a pipe whose reading end is returned in `err_fd`.
pid_t start_quelm(const std::vector<std::string>& args, int out_fd, int& err_fd) {
  int err_pipe[2];
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_pipe[1], 2);
    std::string binary = QUELM_BINARY;
    ::execv(binary.c_str(), exec_arguments(binary, args).data());
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  // The caller now owns the reading end. `out_fd` also stays open in this process, and the caller
  // must close its copy.
  err_fd = err_pipe[0];
  return pid;
}

// wait4 reports the usage of this one child, where getrusage would mix in earlier ones. On Linux
// ru_maxrss is in kilobytes.
void finish(pid_t pid, CliRun& run) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peak_kb = usage.ru_maxrss;
}

}  // namespace

CliRun run_writing_to(const std::string& path, const std::vector<std::string>& args) {
  // The file must already exist, and its old content is not cut off, as neither O_CREAT nor
  // O_TRUNC is given.
  int out_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (out_fd < 0) throw std::runtime_error("cannot open " + path);
  int err_fd = -1;
  pid_t pid = start_quelm(args, out_fd, err_fd);
  ::close(out_fd);
  CliRun run;
  run.err = read_all(err_fd);
  ::close(err_fd);
  finish(pid, run);
  return run;
}

CliRun run_into_short_reader(const std::vector<std::string>& args, size_t bytes) {
  int out_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  int err_fd = -1;
  pid_t pid = start_quelm(args, out_pipe[1], err_fd);
  ::close(out_pipe[1]);
  CliRun run;
  char buffer[4096];
  while (run.out.size() < bytes) {
    // Never takes more than is still wanted: for 5000 bytes, a full first read of 4096 leaves at
    // most 904 for the next.
    ssize_t n = ::read(out_pipe[0], buffer, std::min(sizeof buffer, bytes - run.out.size()));
    if (n <= 0) break;
    run.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(out_pipe[0]);
  // The output pipe has to be closed before this, or a child blocked on writing to it would keep
  // its error stream open and this read would not end.
  run.err = read_all(err_fd);
  ::close(err_fd);
  finish(pid, run);
  return run;
}
