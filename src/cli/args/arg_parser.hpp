#pragma once
// Reads command-line arguments against a built command definition.
//
// Rules: long options as "--name" or "--name=value"; short flags, also
// clustered ("-qh"); a value-taking option takes exactly one value, attached
// with "=" or as the next argument (a subcommand name or a word starting with
// "-" is never taken as a value); "--" ends options; a word equal to a
// subcommand name starts that subcommand, whose own arguments follow (global
// options are accepted on every level, at most once per level, and the
// deepest occurrence wins). Help and version requests end parsing at once.

#include <span>
#include <string>

#include "cli/args/arg_error.hpp"
#include "cli/args/arg_matches.hpp"
#include "cli/args/command_def.hpp"
#include "common/result.hpp"

namespace quelm::cli::args {

// `args` excludes the program name. The matches refer to `command`, which
// must outlive them.
Expected<ArgMatches, ArgError> parse_args(const CommandDef& command, std::span<const std::string> args);

}  // namespace quelm::cli::args
