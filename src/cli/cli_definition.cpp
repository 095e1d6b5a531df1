/*
 * Builds the tree of commands, options and help texts for the program. `build_cli_command` starts
 * from a bare "quelm" command, `define_cli_options` adds the top-level options and settings, and
 * `define_subcommands` attaches one definition per subcommand. The result is not complete until
 * `build_command` has copied the global options downwards and added the generated help. The
 * defaults given here match the initial values in the records of cli.hpp, so the two have to
 * change together.
 */
#include "cli/cli_definition.hpp"

#include "cli/value_enums.hpp"
#include "cli/version.hpp"

namespace quelm::cli {
namespace {

using args::CommandDef;
using args::ValueKind;

constexpr std::string_view ABOUT = "Quelm: a language server, formatter, and linter for Julia";

// Shared by `format`, `lint` and `debug format`. Definitions keep only a view of their help text,
// so it has to live as long as they do, which a constant does.
constexpr std::string_view EXCLUDE_HELP =
    "Additional gitignore-style exclude patterns (repeatable or comma-separated); augments the configured "
    "`exclude`/`extend-exclude`";
// Used by `format` and `lint`; `debug format` has a shorter text without the hint about runners.
constexpr std::string_view FORCE_EXCLUDE_HELP =
    "Apply exclude patterns to files named explicitly on the command line too (they are normally always "
    "processed); for runners like pre-commit that pass staged files as arguments";

// `file` takes at most one path, unlike the `paths` of the other commands. Taking the default from
// `value_name` ties it to the enumeration instead of a spelling repeated here.
CommandDef parse_command() {
  CommandDef parse("parse");
  parse.about = "Parse and display the CST for debugging";
  parse
      .arg(args::positional("file", "FILE", ValueKind::Path,
                            "Input file. Pass `-` for stdin, also read when the path is omitted and stdin is not "
                            "a terminal"))
      .arg(args::flag("verify", "Verify parser losslessness (`reconstruct(text) == text`)"))
      .arg(args::enum_option("to", "TO", possible_values(ParseOutput{}),
                             "Output representation: the lossless CST (default) or the JuliaSyntax s-expression "
                             "projection (the parser oracle)")
               .with_default(value_name(ParseOutput::Cst)));
  return parse;
}

// The two width options have no default: when they are absent, `cli_format_options` keeps the
// configured widths, which a default here would override on every run. `exclude` is repeatable and
// split at commas, so `--exclude a,b --exclude c` gives the three patterns a, b and c. `paths` is
// repeatable without a delimiter, so a comma in a file name stays part of it.
CommandDef format_command() {
  CommandDef format("format");
  format.about = "Format `.jl` files";
  format
      .arg(args::positional("paths", "PATH", ValueKind::Path,
                            "Input file(s) or director(ies). Pass `-` for stdin, also read when paths are omitted "
                            "and stdin is not a terminal")
               .appending())
      .arg(args::flag("check",
                      "Check formatting without writing; prints a diff and exits non-zero if any file would "
                      "change. Requires path arguments: there is no file on disk to report on when reading stdin"))
      .arg(args::flag("safe",
                      "Verify that formatting preserves the parsed program and comments. Refuses malformed or "
                      "unverifiable input; path batches are fully checked before any file is written"))
      .arg(args::option("line_width", "N", ValueKind::U32, "Override the target line width"))
      .arg(args::option("indent_width", "N", ValueKind::U32, "Override the indent width"))
      .arg(args::option("exclude", "PATTERN", ValueKind::Text, EXCLUDE_HELP).appending(','))
      .arg(args::flag("force_exclude", FORCE_EXCLUDE_HELP));
  return format;
}

// `julia_version` is declared as plain text, so its syntax is checked later, by
// `choose_lint_julia_version`, which turns a malformed version into a warning.
CommandDef lint_command() {
  CommandDef lint("lint");
  lint.about = "Lint `.jl` files";
  lint.arg(args::positional("paths", "PATH", ValueKind::Path, "Input file(s) or path(s)").appending())
      .arg(args::flag("fix", "Apply safe fixes to the source and write the files back"))
      .arg(args::flag("unsafe_fixes", "Also apply fixes marked unsafe (implies `--fix`)"))
      .arg(args::option("exclude", "PATTERN", ValueKind::Text, EXCLUDE_HELP).appending(','))
      .arg(args::flag("force_exclude", FORCE_EXCLUDE_HELP))
      .arg(args::option("julia_version", "VERSION", ValueKind::Text,
                        "Target Julia version or range for version-compat checks (e.g. `1.10` or `1.6 - 1.11`); "
                        "overrides `[julia] version` and the project's `Project.toml` `[compat]`"))
      .arg(args::enum_option("output", "OUTPUT", possible_values(OutputFormat{}), "Output format")
               .with_default(value_name(OutputFormat::Pretty)));
  return lint;
}

CommandDef lsp_command() {
  CommandDef lsp("lsp");
  lsp.about = "Run the language server on stdio";
  return lsp;
}

CommandDef debug_command() {
  CommandDef debug("debug");
  debug = define_debug_format_args(std::move(debug));
  debug.subcommand_required = true;
  debug.help_when_empty = true;
  // Keeps the command out of the "Commands" section of the parent's help.
  debug.hidden = true;
  debug.about = "Debug utilities for parser and formatter diagnostics";
  // Takes the place of `about` in the long form instead of following it, so the summary is
  // repeated as its first line.
  debug.long_about =
      "Debug utilities for parser and formatter diagnostics.\n\n"
      "Intended for CI smoke tests and local triage; hidden from help and the generated docs, and covered by no "
      "stability promise.";
  return debug;
}

}  // namespace

CommandDef build_cli_command() { return define_cli_options(CommandDef("quelm")); }

CommandDef define_cli_options(CommandDef command) {
  // All four options are global, so they are also accepted after the subcommand name. The conflict
  // is declared by argument id, with the underscore, and on `config` alone.
  command
      .arg(args::option("config", "PATH", ValueKind::Path, "Path to an explicit `quelm.toml` (skips discovery)")
               .made_global()
               .conflicting_with("no_config"))
      .arg(args::flag("no_config",
                      "Ignore any `quelm.toml` (project, `QUELM_CONFIG`, or global) and use built-in defaults")
               .made_global())
      .arg(args::enum_option("color", "COLOR", possible_values(ColorMode{}), "When to colorize human-readable output")
               .with_default(value_name(ColorMode::Auto))
               .made_global())
      .arg(args::flag("quiet",
                      "Suppress non-essential output (errors are still shown). Under `format --check` this drops "
                      "the per-file diff, leaving the list of files that would be reformatted and the summary; "
                      "under `parse` it suppresses the CST")
               .with_short('q')
               .made_global());
  command = define_subcommands(std::move(command));
  // Makes the usage line show COMMAND in angle brackets, as mandatory, instead of square ones.
  command.subcommand_required = true;
  command.help_when_empty = true;
  // None of the subcommands sets a version, so this is the one definition here that asks for
  // -V/--version.
  command.version = program_version();
  command.about = ABOUT;
  return command;
}

CommandDef define_subcommands(CommandDef command) {
  // Added in the order of `Command::Tag`, which is also the order in which help lists the visible
  // ones.
  command.subcommand(parse_command())
      .subcommand(format_command())
      .subcommand(lint_command())
      .subcommand(lsp_command())
      .subcommand(debug_command());
  return command;
}

CommandDef define_debug_format_args(CommandDef debug) {
  CommandDef format("format");
  format.about = "Check formatter and parser invariants per file, writing nothing back";
  format.long_about =
      "Check formatter and parser invariants per file, writing nothing back.\n\n"
      "Runs the selected checks (losslessness: `reconstruct(x) == x`; idempotency: `fmt(fmt(x)) == fmt(x)`) over "
      "each input file. `--report` emits a Markdown summary to stdout; `--dump-dir` writes per-pass artifacts for "
      "triage.";
  format.arg(args::positional("paths", "PATH", ValueKind::Path, "Files, directories, or globs to check").appending())
      .arg(args::enum_option("checks", "CHECKS", possible_values(DebugCheck{}), "Which invariant checks to run")
               .with_default(value_name(DebugCheck::All)))
      .arg(args::flag("report", "Emit a Markdown report to stdout instead of log lines"))
      .arg(
          args::option("dump_dir", "DIR", ValueKind::Path, "Directory where per-pass artifacts are written on failure"))
      .arg(args::flag("dump_passes", "Write pass artifacts even when all checks pass"))
      .arg(args::option("exclude", "PATTERN", ValueKind::Text, EXCLUDE_HELP).appending(','))
      .arg(args::flag("force_exclude",
                      "Apply exclude patterns to files named explicitly on the command line too (they are normally "
                      "always processed)"));
  // `format` has to be complete by now, because it is moved into `debug` and later changes to this
  // variable would not reach it.
  debug.subcommand(std::move(format));
  return debug;
}

}  // namespace quelm::cli
