/*
 * Loads a whole file into memory through POSIX calls. Failures of open and read take one path,
 * which turns the errno values for a missing file or a folder into an empty optional and the rest
 * into a message.
 */
#include "glob/file_bytes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/escape.hpp"

namespace quelm::glob {
namespace {

bool means_absent(int error) { return error == ENOENT || error == ENOTDIR || error == EISDIR; }

Result<std::optional<std::string>> read_failure(const std::string& path, int error) {
  if (means_absent(error)) return std::optional<std::string>{};
  return failure("failed to read {}: {}", display_escaped(path), std::strerror(error));
}

}  // namespace

Result<std::optional<std::string>> read_file_if_present(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return read_failure(path, errno);
  std::string bytes;
  char buffer[1 << 14];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno, which the failure report depends on.
      int error = errno;
      ::close(fd);
      return read_failure(path, error);
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(bytes));
}

}  // namespace quelm::glob
