#pragma once
// Whole writes to standard output and standard error. A failed write is an
// error value (SIGPIPE is ignored, so a closed pipe shows up here).

#include <string_view>

#include "common/result.hpp"

namespace quelm::cli {

Result<void> write_stdout(std::string_view text);
Result<void> write_stderr(std::string_view text);

// Whether the argument parser colours what it writes to `fd`: a terminal,
// with NO_COLOR unset and TERM other than "dumb".
bool stream_colors(int fd);

}  // namespace quelm::cli
