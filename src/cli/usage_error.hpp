#pragma once
// Usage errors that a road finds after argument parsing (a missing input, a
// conflicting use of standard input), reported in the argument parser's form
// against the subcommand, with exit status 2.

#include <expected>
#include <string_view>

#include "cli/args/arg_error.hpp"

namespace quelm::cli {

// The error as it would be printed: "error: {message}", the usage line of
// "quelm {subcommand}" (of the top-level command when no subcommand has that
// name) and the pointer to --help.
args::ArgError usage_error(std::string_view subcommand, args::ErrorKind kind, std::string_view message);

// `usage_error(...)` as the failure a road returns.
inline std::unexpected<args::ArgError> usage_failure(std::string_view subcommand, args::ErrorKind kind,
                                                     std::string_view message) {
  return std::unexpected(usage_error(subcommand, kind, message));
}

}  // namespace quelm::cli
