#pragma once
// The `format` road: settings and width overrides, exclusion, the usage
// checks of its modes, and formatting of standard input to standard output
// (with `--safe`, only when the output provably keeps the program). Files are
// discovered; formatting them is not part of this build yet.

#include "cli/cli.hpp"
#include "cli/run_command.hpp"

namespace quelm::cli {

RoadOutcome format_road(const Cli& cli, const FormatArgs& args);

}  // namespace quelm::cli
