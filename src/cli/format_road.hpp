#pragma once
// The `format` road: settings and width overrides, exclusion, the usage
// checks of its modes; then standard input to standard output, or the
// discovered files in place, as a verified `--safe` batch, or checked with
// `--check` (see format_files.hpp). With `--safe` a text is used only when the
// output provably keeps the program and its comments.

#include "cli/cli.hpp"
#include "cli/run_command.hpp"

namespace quelm::cli {

RoadOutcome format_road(const Cli& cli, const FormatArgs& args);

}  // namespace quelm::cli
