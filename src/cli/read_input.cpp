#include "cli/read_input.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/file_io.hpp"
#include "common/system.hpp"

namespace quelm::cli {
namespace {

// A named input must be a regular file: a device may never end (/dev/zero)
// and a FIFO without a writer blocks. It is refused before anything is read,
// in the words input discovery uses for such a path.
Result<std::string> read_named_input(const std::filesystem::path& path) {
  Result<FileHandle> file = open_regular_file(path);
  if (file) return read_text_fd(file->get());
  if (file.error() != NOT_A_REGULAR_FILE) return failure(std::move(file.error()));
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return failure(std::strerror(EISDIR));
  return failure("not a file or directory");
}

}  // namespace

Result<std::string> read_input_text(const std::optional<std::filesystem::path>& path) {
  return path ? read_named_input(*path) : read_stdin_text();
}

bool stdin_is_terminal() { return is_terminal(STDIN_FILENO); }

}  // namespace quelm::cli
