#include "support/unprivileged.hpp"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace quelm::testing {
namespace {

// The exit status of a child that could not drop its rights; the reason is
// in the pipe.
constexpr int CANNOT_DROP = 3;

// The reason when the rights cannot be dropped, else empty.
std::string drop_root() {
  if (::setgroups(0, nullptr) != 0 || ::setgid(UNPRIVILEGED_ID) != 0 || ::setuid(UNPRIVILEGED_ID) != 0)
    return std::string("cannot become user nobody: ") + std::strerror(errno);
  return {};
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

[[noreturn]] void run_child(int fd, const std::function<std::string()>& check) {
  if (::geteuid() == 0) {
    if (std::string reason = drop_root(); !reason.empty()) {
      write_all(fd, reason);
      ::_exit(CANNOT_DROP);
    }
  }
  try {
    write_all(fd, check());
  } catch (const std::exception& error) {
    write_all(fd, std::string("the check threw: ") + error.what());
  }
  ::_exit(0);
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

Result<std::string> run_unprivileged(const std::function<std::string()>& check) {
  int fds[2];
  if (::pipe(fds) != 0) return failure("cannot make a pipe: {}", std::strerror(errno));
  pid_t pid = ::fork();
  if (pid < 0) return failure("cannot fork: {}", std::strerror(errno));
  // The child must not reach the test runner again, which would run the
  // remaining tests a second time.
  if (pid == 0) {
    ::close(fds[0]);
    run_child(fds[1], check);
  }
  ::close(fds[1]);
  std::string text = read_all(fds[0]);
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_DROP) return failure(text);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fmt::format("the check did not finish: {}", text);
  return text;
}

}  // namespace quelm::testing
