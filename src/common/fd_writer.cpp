/*
 * Repeats short and interrupted writes until the text is out, and builds the buffered writer on
 * that loop. The writer keeps the errno of a failed send, which stops later calls before they
 * reach the descriptor.
 */
#include "common/fd_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quelm {

int write_fully(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

Result<void> write_all(int fd, std::string_view text) {
  if (int error = write_fully(fd, text); error != 0) return failure(std::strerror(error));
  return {};
}

BufferedWriter::BufferedWriter(int fd) : fd_(fd), block_(new char[BLOCK_SIZE]) {}

Result<void> BufferedWriter::failed() const { return failure(std::strerror(error_)); }

Result<void> BufferedWriter::send(std::string_view text) {
  error_ = write_fully(fd_, text);
  if (error_ != 0) return failed();
  return {};
}

Result<void> BufferedWriter::write(std::string_view text) {
  if (error_ != 0) return failed();
  // Keeps used_ below BLOCK_SIZE between calls: a piece that fills the block exactly is sent at
  // once.
  if (used_ + text.size() <= BLOCK_SIZE) {
    std::memcpy(block_.get() + used_, text.data(), text.size());
    used_ += text.size();
    if (used_ < BLOCK_SIZE) return {};
    return flush();
  }
  // Buffered bytes go first, or a large piece sent directly would overtake them.
  if (Result<void> flushed = flush(); !flushed) return flushed;
  if (text.size() >= BLOCK_SIZE) return send(text);
  std::memcpy(block_.get(), text.data(), text.size());
  used_ = text.size();
  return {};
}

Result<void> BufferedWriter::flush() {
  if (error_ != 0) return failed();
  if (used_ == 0) return {};
  std::string_view pending(block_.get(), used_);
  // The view has its own length, so this reset does not shorten it.
  used_ = 0;
  return send(pending);
}

}  // namespace quelm
