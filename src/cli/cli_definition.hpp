#pragma once
// The declared command line of quelm: the top-level command with its four
// global options and the subcommands parse, format, lint, lsp and the hidden
// debug (with its one subcommand format).

#include "cli/args/command_def.hpp"

namespace quelm::cli {

// The complete top-level definition, not yet built for parsing (see
// `args::build_command`).
args::CommandDef build_cli_command();

// Adds the top-level options, the subcommands, the settings, the version and
// the about line to the command named "quelm".
args::CommandDef define_cli_options(args::CommandDef command);

// Appends parse, format, lint, lsp and debug, in this order.
args::CommandDef define_subcommands(args::CommandDef command);

// Adds the subcommand `format` to the `debug` command.
args::CommandDef define_debug_format_args(args::CommandDef debug);

}  // namespace quelm::cli
