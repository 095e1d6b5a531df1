#pragma once
// Conversion of the parser's matches into `Cli` and `Command`. Values are
// moved out by the argument id that the definition declares and under its
// declared type. The errors guard the agreement between declaration and
// conversion; given the definitions, none can occur.

#include "cli/args/arg_error.hpp"
#include "cli/args/arg_matches.hpp"
#include "cli/cli.hpp"
#include "common/result.hpp"

namespace quelm::cli {

Expected<Cli, args::RawError> cli_from_matches(args::ArgMatches& matches);
Expected<Command, args::RawError> command_from_matches(args::ArgMatches& matches);
Expected<DebugFormatArgs, args::RawError> debug_command_from_matches(args::ArgMatches& matches);

}  // namespace quelm::cli
