#pragma once
// Runs the one road that the command line chose.

#include <cstdint>

#include "cli/cli.hpp"
#include "common/result.hpp"

namespace quelm::cli {

// A road ends with an exit status (0, 1 or 2) or with one failure message,
// which the caller prints as "error: {}" (status 1). A road never prints its
// own failure message.
using RoadOutcome = Result<uint32_t>;

RoadOutcome run_command(Cli cli);

}  // namespace quelm::cli
