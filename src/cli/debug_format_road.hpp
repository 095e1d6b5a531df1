#pragma once
// The hidden `debug format` road: checks that parsing is lossless and
// formatting idempotent over the discovered files, writing nothing back.
// Failures are log lines on standard error or, with `--report`, a Markdown
// report on standard output; `--dump-dir` keeps the texts of each pass.
// Status 0 when everything passed, 1 when a check failed or a file could not
// be read or its artefacts written, 2 when no path was given.

#include "cli/cli.hpp"
#include "cli/run_command.hpp"

namespace quelm::cli {

RoadOutcome run_debug_format(const Cli& cli, const DebugFormatArgs& args);

}  // namespace quelm::cli
