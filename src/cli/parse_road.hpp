#pragma once
// The `parse` road: one file or standard input, parsed into the lossless
// tree; the tree dump (or the s-expression projection) on standard output,
// the syntax errors on standard error as "diagnostic [{start}..{end}]: {message}",
// and with --verify a byte-for-byte comparison of the rebuilt text with the
// input. Syntax errors never change the status.

#include "cli/cli.hpp"
#include "cli/run_command.hpp"

namespace quelm::cli {

RoadOutcome run_parse(const Command::Parse& args, bool quiet);

}  // namespace quelm::cli
