#pragma once
// `quelm lsp`: the language server over standard input and output.

#include "cli/run_command.hpp"

namespace quelm::cli {

// Status 0 after "shutdown" and "exit"; 1 after "exit" alone or a closed
// input; a failure for the server's errors.
RoadOutcome lsp_road();

}  // namespace quelm::cli
