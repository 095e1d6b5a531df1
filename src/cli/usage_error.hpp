#pragma once
// Usage errors that a road finds after argument parsing (a missing input, a
// conflicting use of standard input), reported in the argument parser's form
// against the subcommand, with exit status 2.

#include <string_view>

#include "cli/args/arg_error.hpp"

namespace quelm::cli {

// The error as it would be printed: "error: {message}", the usage line of
// "quelm {subcommand}" (of the top-level command when no subcommand has that
// name) and the pointer to --help.
args::ArgError usage_error(std::string_view subcommand, args::ErrorKind kind, std::string_view message);

// Prints `usage_error(...)` to standard error and ends the process with status 2.
[[noreturn]] void exit_with_usage_error(std::string_view subcommand, args::ErrorKind kind, std::string_view message);

}  // namespace quelm::cli
