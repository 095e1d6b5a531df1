#pragma once
// Conversion of the parser's matches into `Cli` and `Command`. Values are
// moved out by the argument id that the definition declares and under its
// declared type. The errors guard the agreement between declaration and
// conversion; given the definitions, none can occur.

#include <expected>

#include "cli/args/arg_error.hpp"
#include "cli/args/arg_matches.hpp"
#include "cli/cli.hpp"

namespace quelm::cli {

std::expected<Cli, args::RawError> cli_from_matches(args::ArgMatches& matches);
std::expected<Command, args::RawError> command_from_matches(args::ArgMatches& matches);
std::expected<DebugFormatArgs, args::RawError> debug_command_from_matches(args::ArgMatches& matches);

}  // namespace quelm::cli
