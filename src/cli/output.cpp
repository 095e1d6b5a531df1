#include "cli/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/system.hpp"

namespace quelm::cli {
namespace {

Result<void> write_fd(int fd, std::string_view text, std::string_view name) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("failed to write to {}: {}", name, std::strerror(errno));
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

Result<void> write_stdout(std::string_view text) { return write_fd(STDOUT_FILENO, text, "standard output"); }

Result<void> write_stderr(std::string_view text) { return write_fd(STDERR_FILENO, text, "standard error"); }

bool stream_colors(int fd) {
  if (!is_terminal(fd) || env_value("NO_COLOR") != nullptr) return false;
  const char* term = env_value("TERM");
  return term == nullptr || std::string_view(term) != "dumb";
}

}  // namespace quelm::cli
