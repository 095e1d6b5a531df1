#pragma once
// Writes to an open file descriptor: a whole text at once, or through a
// buffer that gathers small pieces into blocks. A failure is the bare reason
// ("No space left on device"); callers name what they wrote to.

#include <cstddef>
#include <memory>
#include <string_view>

#include "common/result.hpp"

namespace quelm {

// Writes all of `text`, going on after interruptions and short writes.
Result<void> write_all(int fd, std::string_view text);
// The same, giving the errno of the write that failed, or 0.
int write_fully(int fd, std::string_view text);

// Gathers what is written into blocks of BLOCK_SIZE bytes before they go to
// the descriptor, so that a long output of short pieces costs few system
// calls and no more memory than one block; a piece of a block or more goes
// straight through. After a failed write nothing more is written, and every
// later call fails with the same reason. Text not yet flushed when the writer
// goes is dropped: flush to learn whether all of it was written.
class BufferedWriter {
 public:
  static constexpr size_t BLOCK_SIZE = size_t{64} << 10;

  explicit BufferedWriter(int fd);
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  Result<void> write(std::string_view text);
  Result<void> flush();

  // The errno of the write that failed, or 0.
  int error_number() const { return error_; }

 private:
  Result<void> failed() const;
  Result<void> send(std::string_view text);

  int fd_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
  int error_ = 0;
};

}  // namespace quelm
