#pragma once
// Writes to standard output and standard error. A failed write is an error
// value naming the stream ("failed to write to standard output: No space
// left on device").
//
// SIGPIPE is ignored, so a pipe whose reader has gone shows up here too, as
// EPIPE. On standard output that is no fault of the run but its reader's
// choice (`quelm parse f.jl | head -1`): the write fails as usual, the stream
// is marked closed, and the run then ends quietly with BROKEN_PIPE_STATUS, as
// `cat` and `git` do.

#include <string_view>

#include "common/fd_writer.hpp"
#include "common/result.hpp"

namespace quelm::cli {

// Whole writes.
Result<void> write_stdout(std::string_view text);
Result<void> write_stderr(std::string_view text);

// Standard output in blocks (see BufferedWriter), for long outputs.
class StdoutWriter {
 public:
  StdoutWriter();
  Result<void> write(std::string_view text);
  Result<void> flush();

 private:
  BufferedWriter writer_;
};

// Whether a write to standard output failed because its reader had gone.
bool stdout_closed_by_reader();

// The status of a run whose standard output was closed by its reader: that
// of a process ended by SIGPIPE, 128 + 13.
inline constexpr int BROKEN_PIPE_STATUS = 141;

// Whether the argument parser colours what it writes to `fd`: a terminal,
// with NO_COLOR unset and TERM other than "dumb".
bool stream_colors(int fd);

}  // namespace quelm::cli
