/*
 * Carries out whole and buffered writes to the two standard streams and turns an error number into
 * a message that names the stream. Both kinds of write report through `named`, so a reader that
 * goes away during either one sets the same flag, which stdout_closed_by_reader later returns.
 */
#include "cli/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/system.hpp"

namespace quelm::cli {
namespace {

// Never cleared once set: one EPIPE on standard output marks the whole run.
bool stdout_closed = false;

// The failure of a write that ended with `error` (0: none), named after
// the stream; EPIPE on standard output marks it closed by its reader.
Result<void> named(int fd, int error) {
  if (error == 0) return {};
  if (fd == STDOUT_FILENO && error == EPIPE) stdout_closed = true;
  return failure("failed to write to {}: {}", fd == STDOUT_FILENO ? "standard output" : "standard error",
                 std::strerror(error));
}

Result<void> write_whole(int fd, std::string_view text) { return named(fd, write_fully(fd, text)); }

}  // namespace

Result<void> write_stdout(std::string_view text) { return write_whole(STDOUT_FILENO, text); }

Result<void> write_stderr(std::string_view text) { return write_whole(STDERR_FILENO, text); }

StdoutWriter::StdoutWriter() : writer_(STDOUT_FILENO) {}

Result<void> StdoutWriter::write(std::string_view text) {
  if (writer_.write(text)) return {};
  return named(STDOUT_FILENO, writer_.error_number());
}

Result<void> StdoutWriter::flush() {
  if (writer_.flush()) return {};
  return named(STDOUT_FILENO, writer_.error_number());
}

bool stdout_closed_by_reader() { return stdout_closed; }

bool stream_colors(int fd) {
  if (!is_terminal(fd) || env_value("NO_COLOR") != nullptr) return false;
  const char* term = env_value("TERM");
  // An unset TERM still allows colours; only the exact value "dumb" turns them off here.
  return term == nullptr || std::string_view(term) != "dumb";
}

}  // namespace quelm::cli
