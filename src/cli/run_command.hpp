#pragma once
// Runs the one road that the command line chose.

#include <cstdint>
#include <string>
#include <variant>

#include "cli/args/arg_error.hpp"
#include "cli/cli.hpp"
#include "common/result.hpp"

namespace quelm::cli {

// Why a road ended early: one failure message, which the caller prints as
// "error: {}" (status 1), or a usage error found after argument parsing,
// which the caller prints in the argument parser's form (status 2).
using RoadFailure = std::variant<std::string, args::ArgError>;

// A road ends with an exit status (0, 1 or 2) or with a failure. A road never
// prints its own failure.
using RoadOutcome = Expected<uint32_t, RoadFailure>;

RoadOutcome run_command(Cli cli);

}  // namespace quelm::cli
