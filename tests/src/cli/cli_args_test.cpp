// The command line from arguments to `Cli`, or to the usage error (status 2)
// that the argument parser prints.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "cli/args/arg_parser.hpp"
#include "cli/args/help_render.hpp"
#include "cli/cli_definition.hpp"
#include "cli/cli_from_matches.hpp"
#include "cli/usage_error.hpp"
#include "common/invariant.hpp"

using namespace quelm::cli;

namespace {

// Outcome of one run: either `cli` or `output` is filled, not both. Status 0 alone doesn't mean
// that a record was made, since help and version requests also end with 0; they differ by having
// `output` set and `to_stdout` true.
struct Outcome {
  std::string cli;     // the record in short form, when the arguments parse
  int status = 0;      // 0 also for a record
  std::string output;  // what the parser prints otherwise
  bool to_stdout = false;
};

// Short form of a list, used in records and in failure messages: {"a", "b"} becomes [a,b] and an
// empty list becomes []. It takes lists of paths as well as lists of strings.
std::string join(const auto& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ",";
    // Path-like items are added through native(), which keeps their bytes as they are on POSIX, so
    // a name that is not valid UTF-8 survives. The check can be made at compile time because the
    // item type is a template parameter; the branch not taken is never instantiated.
    if constexpr (requires { item.native(); }) {
      out += item.native();
    } else {
      out += item;
    }
  }
  return "[" + out + "]";
}

// Short form of an optional value, with "-" for an absent one. A file given as `-` therefore reads
// the same as no file: `parse` and `parse -` both show file=-.
std::string opt(const auto& value) {
  if (!value) return "-";
  if constexpr (requires { value->native(); }) {
    return value->native();
  } else {
    return fmt::format("{}", *value);
  }
}

// Writes each field as name=value in a fixed order, which the expected strings in the tests repeat
// literally. A new field or a changed order here has to be carried into those strings. Booleans
// print as true or false, and enums through value_name in their command-line spelling, such as cst
// or pretty.
std::string describe(const Command& command) {
  switch (command.tag()) {
    case Command::Tag::Parse: {
      // std::get throws std::bad_variant_access if the tag and the stored alternative disagree, so
      // such a mismatch fails the test instead of printing wrong fields.
      const auto& p = std::get<Command::Parse>(command.value);
      return fmt::format("parse file={} verify={} to={}", opt(p.file), p.verify, value_name(p.to));
    }
    case Command::Tag::Format: {
      const auto& f = std::get<Command::Format>(command.value);
      return fmt::format("format paths={} check={} safe={} line_width={} indent_width={} exclude={} force={}",
                         join(f.paths), f.check, f.safe, opt(f.line_width), opt(f.indent_width), join(f.exclude),
                         f.force_exclude);
    }
    case Command::Tag::Lint: {
      const auto& l = std::get<Command::Lint>(command.value);
      return fmt::format("lint paths={} fix={} unsafe={} exclude={} force={} julia={} output={}", join(l.paths), l.fix,
                         l.unsafe_fixes, join(l.exclude), l.force_exclude, opt(l.julia_version), value_name(l.output));
    }
    case Command::Tag::Lsp: return "lsp";
    case Command::Tag::Debug: {
      const auto& d = std::get<Command::Debug>(command.value);
      return fmt::format("debug paths={} checks={} report={} dump_dir={} passes={} exclude={} force={}", join(d.paths),
                         value_name(d.checks), d.report, opt(d.dump_dir), d.dump_passes, join(d.exclude),
                         d.force_exclude);
    }
  }
  // Reached only for a tag outside the cases above. With no default label in the switch, compilers
  // can still warn when a new tag is left out.
  return "?";
}

// Adds the global options after " | ", the same layout as TOP_DEFAULT, so a test can join a
// command's text and the global part.
std::string describe(const Cli& cli) {
  return fmt::format("{} | config={} no_config={} color={} quiet={}", describe(cli.command), opt(cli.config),
                     cli.no_config, value_name(cli.color), cli.quiet);
}

// Takes the arguments without the program name, which is passed apart and shows up in usage lines.
// The definition is built afresh for each run and must go through build_command before parse_args.
// A run can end in three ways: the parser stops, the matches can't be turned into a `Cli`, or a
// record is described.
Outcome run(const std::vector<std::string>& arguments, const std::string& program = "quelm") {
  args::CommandDef command = build_cli_command();
  args::build_command(command, program);
  auto matches = args::parse_args(command, arguments);
  // Help and version requests take this path too: the parser returns them as errors with status 0
  // that go to stdout. The status and the stream are therefore read from the error and not
  // assumed.
  if (!matches) {
    const args::ArgError& error = matches.error();
    return {"", error.exit_status(), error.render(false), error.goes_to_stdout()};
  }
  auto cli = cli_from_matches(*matches);
  // Arguments that parse can still be refused while the record is made. Such a failure counts as a
  // usage error, so the status is fixed at 2 and the stream is not stdout.
  if (!cli) return {"", 2, args::format_raw_error(command, cli.error()).render(false), false};
  return {describe(*cli), 0, "", false};
}

// Without a newline, find gives npos and substr then returns the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

const std::string PARSE_DEFAULT = "parse file=- verify=false to=cst";
// Begins with the " | " separator so that it can be appended directly to a command's text.
const std::string TOP_DEFAULT = " | config=- no_config=false color=auto quiet=false";

// Each case goes the whole way from arguments to record and back to text, so a wrong default shows
// up as well as a wrongly read option.
TEST(CliArgs, ArgumentsBecomeRecords) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // A global option may stand before or after the subcommand name, and each side counts on its
  // own: `--quiet parse --quiet` is accepted, and so is `--config` on one side with `--no-config`
  // on the other. When both sides give a value, the one after the name wins, so never followed by
  // always yields always. `--exclude` takes one argument per occurrence and splits it at commas,
  // which leaves `second` as a path. 4294967295 is the largest number allowed, and `--` turns `-x`
  // into a file name.
  const Case cases[] = {
      {{"parse"}, PARSE_DEFAULT + TOP_DEFAULT},
      {{"parse", "a.jl", "--verify", "--to", "sexpr"}, "parse file=a.jl verify=true to=sexpr" + TOP_DEFAULT},
      {{"parse", "--to=cst", "-"}, "parse file=- verify=false to=cst" + TOP_DEFAULT},
      {{"parse", "--", "-x"}, "parse file=-x verify=false to=cst" + TOP_DEFAULT},
      // Global options on either side of the subcommand name.
      {{"-q", "parse"}, PARSE_DEFAULT + " | config=- no_config=false color=auto quiet=true"},
      {{"parse", "-q"}, PARSE_DEFAULT + " | config=- no_config=false color=auto quiet=true"},
      {{"--quiet", "parse"}, PARSE_DEFAULT + " | config=- no_config=false color=auto quiet=true"},
      {{"parse", "--quiet"}, PARSE_DEFAULT + " | config=- no_config=false color=auto quiet=true"},
      {{"--quiet", "parse", "--quiet"}, PARSE_DEFAULT + " | config=- no_config=false color=auto quiet=true"},
      {{"--config", "a.toml", "parse", "--no-config"},
       PARSE_DEFAULT + " | config=a.toml no_config=true color=auto quiet=false"},
      {{"--config", "missing.toml", "parse"},
       PARSE_DEFAULT + " | config=missing.toml no_config=false color=auto quiet=false"},
      {{"--color", "never", "lint"},
       "lint paths=[] fix=false unsafe=false exclude=[] force=false julia=- output=pretty | config=- no_config=false "
       "color=never quiet=false"},
      {{"lint", "--color", "never"},
       "lint paths=[] fix=false unsafe=false exclude=[] force=false julia=- output=pretty | config=- no_config=false "
       "color=never quiet=false"},
      {{"--color", "never", "lint", "--color", "always"},
       "lint paths=[] fix=false unsafe=false exclude=[] force=false julia=- output=pretty | config=- no_config=false "
       "color=always quiet=false"},
      {{"--color", "auto", "lsp"}, "lsp" + TOP_DEFAULT},
      // Repeated and comma-split --exclude; one value per occurrence.
      {{"format", "--exclude", "a,b", "--exclude", "c", "x.jl"},
       "format paths=[x.jl] check=false safe=false line_width=- indent_width=- exclude=[a,b,c] force=false" +
           TOP_DEFAULT},
      {{"format", "--exclude", "first", "second"},
       "format paths=[second] check=false safe=false line_width=- indent_width=- exclude=[first] force=false" +
           TOP_DEFAULT},
      {{"format", "-"},
       "format paths=[-] check=false safe=false line_width=- indent_width=- exclude=[] force=false" + TOP_DEFAULT},
      {{"format", "--check"},
       "format paths=[] check=true safe=false line_width=- indent_width=- exclude=[] force=false" + TOP_DEFAULT},
      {{"format", "a", "b", "--safe", "--line-width", "0", "--indent-width=4294967295", "--force-exclude"},
       "format paths=[a,b] check=false safe=true line_width=0 indent_width=4294967295 exclude=[] force=true" +
           TOP_DEFAULT},
      {{"lint", "--unsafe-fixes", "src"},
       "lint paths=[src] fix=false unsafe=true exclude=[] force=false julia=- output=pretty" + TOP_DEFAULT},
      {{"lint", "--julia-version", "1.6 - 1.11", "--output", "json"},
       "lint paths=[] fix=false unsafe=false exclude=[] force=false julia=1.6 - 1.11 output=json" + TOP_DEFAULT},
      {{"debug", "format", "x"},
       "debug paths=[x] checks=all report=false dump_dir=- passes=false exclude=[] force=false" + TOP_DEFAULT},
      {{"debug", "-q", "format", "--checks", "losslessness", "--report", "--dump-dir", "out", "--dump-passes",
        "--exclude", "a,b", "x", "y", "--color", "never"},
       "debug paths=[x,y] checks=losslessness report=true dump_dir=out passes=true exclude=[a,b] force=false | "
       "config=- no_config=false color=never quiet=true"},
      // Arguments need not be valid Unicode: paths keep their bytes.
      {{"parse", "\xff.jl"}, "parse file=\xff.jl verify=false to=cst" + TOP_DEFAULT},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(c.args);
    // When parsing fails the record is empty, so the parser's own message is added to show why.
    EXPECT_EQ(outcome.cli, c.expected) << "args: " << join(c.args) << "\n" << outcome.output;
  }
}

// Checks the first line, the status, the stream and the closing hint of each error. The lines
// between, with possible values, tips and usage, are compared in full by the next test.
TEST(CliArgs, UsageErrorsEndWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  // Repeats and conflicts are errors when both options stand on the same side of the subcommand
  // name, and a conflict names the option given first. In `--config parse` the subcommand name is
  // not taken as the value, so the value is missing; an empty value counts as missing too. Enum
  // values are case-sensitive. For numbers, 4294967296 is one above the limit and gets the range
  // message, while 1.5 and -2.5 are no integers and get the digit message. A byte that is not
  // UTF-8 is printed as the replacement character, EF BF BD.
  const Case cases[] = {
      {{"-q"}, "error: 'quelm' requires a subcommand but one was not provided"},
      {{"--quiet", "--quiet", "parse"}, "error: the argument '--quiet' cannot be used multiple times"},
      {{"parse", "-qq"}, "error: the argument '--quiet' cannot be used multiple times"},
      {{"--config", "a", "--no-config", "parse"},
       "error: the argument '--config <PATH>' cannot be used with '--no-config'"},
      {{"--no-config", "--config", "a", "parse"},
       "error: the argument '--no-config' cannot be used with '--config <PATH>'"},
      {{"parse", "--no-config", "--config", "a"},
       "error: the argument '--no-config' cannot be used with '--config <PATH>'"},
      {{"--config", "", "parse"}, "error: a value is required for '--config <PATH>' but none was supplied"},
      {{"--config", "parse"}, "error: a value is required for '--config <PATH>' but none was supplied"},
      {{"--color", "AUTO", "parse"}, "error: invalid value 'AUTO' for '--color <COLOR>'"},
      {{"parse", "--to", "CST"}, "error: invalid value 'CST' for '--to <TO>'"},
      {{"parse", "--to"}, "error: a value is required for '--to <TO>' but none was supplied"},
      {{"parse", "a", "b"}, "error: unexpected argument 'b' found"},
      {{"parse", "--verify", "--verify"}, "error: the argument '--verify' cannot be used multiple times"},
      {{"parse", "--verify=yes"}, "error: unexpected value 'yes' for '--verify' found; no more were expected"},
      {{"format", "--line-width", "4294967296"},
       "error: invalid value '4294967296' for '--line-width <N>': 4294967296 is not in 0..=4294967295"},
      {{"format", "--indent-width=-1"},
       "error: invalid value '-1' for '--indent-width <N>': -1 is not in 0..=4294967295"},
      {{"format", "--line-width", "1.5"},
       "error: invalid value '1.5' for '--line-width <N>': invalid digit found in string"},
      // A negative number is the number option's value, and out of range; an
      // option after it is not.
      {{"format", "--line-width", "-3"},
       "error: invalid value '-3' for '--line-width <N>': -3 is not in 0..=4294967295"},
      {{"format", "--indent-width", "-2.5"},
       "error: invalid value '-2.5' for '--indent-width <N>': invalid digit found in string"},
      {{"format", "--line-width", "-q"}, "error: a value is required for '--line-width <N>' but none was supplied"},
      {{"format", "--exclude", "\xff"}, "error: invalid UTF-8 was detected in one or more arguments"},
      {{"lint", "--output", "json", "--output", "concise"},
       "error: the argument '--output <OUTPUT>' cannot be used multiple times"},
      {{"lsp", "extra"}, "error: unexpected argument 'extra' found"},
      {{"debug", "-q"}, "error: 'quelm debug' requires a subcommand but one was not provided"},
      {{"debug", "nope"}, "error: unrecognized subcommand 'nope'"},
      {{"frobnicate"}, "error: unrecognized subcommand 'frobnicate'"},
      {{"--\xff"}, "error: unexpected argument '--\xEF\xBF\xBD' found"},
      {{"help", "nope"}, "error: unrecognized subcommand 'nope'"},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.status, 2) << "args: " << join(c.args);
    EXPECT_FALSE(outcome.to_stdout);
    EXPECT_EQ(first_line(outcome.output), c.first_line) << "args: " << join(c.args) << "\n" << outcome.output;
    // The two leading newlines matter: a blank line must separate the hint from whatever comes
    // before it.
    EXPECT_TRUE(outcome.output.ends_with("\n\nFor more information, try '--help'.\n")) << outcome.output;
  }
}

TEST(CliArgs, ErrorsCarrySuggestionsUsageAndPossibleValues) {
  // A value error lists the possible values and has no usage line. The tip appears because `sexp`
  // is one letter short of `sexpr`.
  EXPECT_EQ(run({"parse", "--to", "sexp"}).output,
            "error: invalid value 'sexp' for '--to <TO>'\n"
            "  [possible values: cst, sexpr]\n"
            "\n"
            "  tip: a similar value exists: 'sexpr'\n"
            "\n"
            "For more information, try '--help'.\n");
  // AUTO gets the list but no tip, although it differs from auto only in case.
  EXPECT_EQ(run({"--color", "AUTO", "parse"}).output,
            "error: invalid value 'AUTO' for '--color <COLOR>'\n"
            "  [possible values: auto, always, never]\n"
            "\n"
            "For more information, try '--help'.\n");
  EXPECT_EQ(run({"parse", "--verif"}).output,
            "error: unexpected argument '--verif' found\n"
            "\n"
            "  tip: a similar argument exists: '--verify'\n"
            "\n"
            "Usage: quelm parse [OPTIONS] [FILE]\n"
            "\n"
            "For more information, try '--help'.\n");
  // Nothing declared resembles `--bogus`, so the tip explains how to pass it as a plain value
  // after `--`.
  EXPECT_EQ(run({"format", "--bogus"}).output,
            "error: unexpected argument '--bogus' found\n"
            "\n"
            "  tip: to pass '--bogus' as a value, use '-- --bogus'\n"
            "\n"
            "Usage: quelm format [OPTIONS] [PATH]...\n"
            "\n"
            "For more information, try '--help'.\n");
  // The option is close to one that belongs to `lint`, so the tip names the subcommand with it.
  // The usage line is the top-level one because the bad option stands before the subcommand name.
  EXPECT_EQ(run({"--unsafe-fixe", "lint"}).output,
            "error: unexpected argument '--unsafe-fixe' found\n"
            "\n"
            "  tip: 'lint --unsafe-fixes' exists\n"
            "\n"
            "Usage: quelm [OPTIONS] <COMMAND>\n"
            "\n"
            "For more information, try '--help'.\n");
  // The list of subcommands includes the built-in help but leaves out `debug`, which is hidden.
  EXPECT_EQ(run({"-q"}).output,
            "error: 'quelm' requires a subcommand but one was not provided\n"
            "  [subcommands: parse, format, lint, lsp, help]\n"
            "\n"
            "Usage: quelm [OPTIONS] <COMMAND>\n"
            "\n"
            "For more information, try '--help'.\n");
  EXPECT_EQ(first_line(run({"lnit"}).output), "error: unrecognized subcommand 'lnit'");
  EXPECT_NE(run({"lnit"}).output.find("  tip: a similar subcommand exists: 'lint'\n"), std::string::npos);
}

// Shared by `-h` and by a run without arguments, which must print the same text. Options without a
// short form are indented by six spaces to line up with those that have one. Descriptions are not
// wrapped: a line ends only where the literal has \n, not where the source breaks it.
const char* const TOP_SHORT_HELP =
    "Quelm: a language server, formatter, and linter for Julia\n"
    "\n"
    "Usage: quelm [OPTIONS] <COMMAND>\n"
    "\n"
    "Commands:\n"
    "  parse   Parse and display the CST for debugging\n"
    "  format  Format `.jl` files\n"
    "  lint    Lint `.jl` files\n"
    "  lsp     Run the language server on stdio\n"
    "  help    Print this message or the help of the given subcommand(s)\n"
    "\n"
    "Options:\n"
    "      --config <PATH>  Path to an explicit `quelm.toml` (skips discovery)\n"
    "      --no-config      Ignore any `quelm.toml` (project, `QUELM_CONFIG`, or global) and use built-in defaults\n"
    "      --color <COLOR>  When to colorize human-readable output [default: auto] [possible values: auto, always, "
    "never]\n"
    "  -q, --quiet          Suppress non-essential output (errors are still shown). Under `format --check` this drops "
    "the per-file diff, leaving the list of files that would be reformatted and the summary; under `parse` it "
    "suppresses the CST\n"
    "  -h, --help           Print help (see more with '--help')\n"
    "  -V, --version        Print version\n";

TEST(CliArgs, HelpAndVersion) {
  Outcome short_help = run({"-h"});
  EXPECT_EQ(short_help.status, 0);
  EXPECT_TRUE(short_help.to_stdout);
  EXPECT_EQ(short_help.output, TOP_SHORT_HELP);
  // The two spaces before and the one after match a row in the command list, and not the word
  // "debugging" in the description of `parse`.
  EXPECT_EQ(short_help.output.find("  debug "), std::string::npos);  // hidden

  Outcome long_help = run({"--help"});
  EXPECT_EQ(long_help.status, 0);
  // The long form puts each description on its own line and explains every possible value, where
  // the short form only names them in brackets. Just this block is searched for, so other options
  // can change without touching the test.
  EXPECT_NE(long_help.output.find("      --color <COLOR>\n"
                                  "          When to colorize human-readable output\n"
                                  "\n"
                                  "          [default: auto]\n"
                                  "\n"
                                  "          Possible values:\n"
                                  "          - auto:   Colorize when writing to a terminal and `NO_COLOR` is unset\n"
                                  "          - always: Always colorize\n"
                                  "          - never:  Never colorize\n"
                                  "\n"
                                  "  -q, --quiet\n"),
            std::string::npos)
      << long_help.output;
  // Here the help option points back to `-h`, while the short form points to `--help`.
  EXPECT_TRUE(
      long_help.output.ends_with("  -h, --help\n          Print help (see a summary with '-h')\n\n"
                                 "  -V, --version\n          Print version\n"));
  // The help subcommand prints the long form, not the short one.
  EXPECT_EQ(run({"help"}).output, long_help.output);

  // No arguments at all: the short help, as an error.
  Outcome empty = run({});
  // The text equals that of `-h`, so only the status and the stream mark this run as a mistake.
  EXPECT_EQ(empty.status, 2);
  EXPECT_FALSE(empty.to_stdout);
  EXPECT_EQ(empty.output, TOP_SHORT_HELP);

  Outcome version = run({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.to_stdout);
  // The macro must expand to a string literal, as it is joined with its neighbours at compile
  // time.
  EXPECT_EQ(version.output, "quelm " QUELM_VERSION "\n");
  // The version request wins over the subcommand that follows it.
  EXPECT_EQ(run({"--version", "parse"}).output, version.output);
}

TEST(CliArgs, SubcommandHelp) {
  Outcome parse = run({"parse", "-h"});
  EXPECT_EQ(parse.status, 0);
  // Only the start is compared, up to the options heading. Brackets around FILE mark it as
  // optional.
  EXPECT_TRUE(
      parse.output.starts_with("Parse and display the CST for debugging\n\n"
                               "Usage: quelm parse [OPTIONS] [FILE]\n\n"
                               "Arguments:\n"
                               "  [FILE]  Input file. Pass `-` for stdin, also read when the path is omitted "
                               "and stdin is not a terminal\n\n"
                               "Options:\n"))
      << parse.output;
  EXPECT_NE(parse.output.find("      --to <TO>        Output representation: the lossless CST (default) or the "
                              "JuliaSyntax s-expression projection (the parser oracle) [default: cst] [possible "
                              "values: cst, sexpr]\n"),
            std::string::npos)
      << parse.output;
  // Both routes lead to the same long help for a subcommand.
  EXPECT_EQ(run({"help", "parse"}).output, run({"parse", "--help"}).output);

  // debug is hidden but has help of its own; given alone it prints it as an error.
  Outcome debug_short = run({"debug", "-h"});
  EXPECT_TRUE(
      debug_short.output.starts_with("Debug utilities for parser and formatter diagnostics\n\n"
                                     "Usage: quelm debug [OPTIONS] <COMMAND>\n\n"
                                     "Commands:\n"
                                     "  format  Check formatter and parser invariants per file, writing "
                                     "nothing back\n"
                                     "  help    Print this message or the help of the given subcommand(s)\n"))
      << debug_short.output;
  // The long help opens with a fuller description than the short one, whose first line also has no
  // full stop.
  Outcome debug_long = run({"debug", "--help"});
  EXPECT_TRUE(debug_long.output.starts_with(
      "Debug utilities for parser and formatter diagnostics.\n\n"
      "Intended for CI smoke tests and local triage; hidden from help and the generated docs, and covered by no "
      "stability promise.\n\nUsage: quelm debug [OPTIONS] <COMMAND>\n"))
      << debug_long.output;
  // Like the program without arguments, `debug` alone prints its short help with status 2. Once an
  // option is given, as in `debug -q`, the error about the missing subcommand takes its place.
  Outcome debug_alone = run({"debug"});
  EXPECT_EQ(debug_alone.status, 2);
  EXPECT_EQ(debug_alone.output, debug_short.output);

  // The help subcommand follows a path of names, here down to the nested `format`, which is
  // described even though its parent is hidden.
  Outcome format_long = run({"help", "debug", "format"});
  EXPECT_NE(format_long.output.find("          Possible values:\n"
                                    "          - idempotency:  Only the formatter fixed-point check: "
                                    "`fmt(fmt(x)) == fmt(x)`\n"
                                    "          - losslessness: Only the parser round-trip check: "
                                    "`reconstruct(x) == x`\n"
                                    "          - all:          Both checks (default)\n"),
            std::string::npos)
      << format_long.output;

  // The default shown here must agree with output=pretty in the records above.
  EXPECT_TRUE(run({"lint", "-h"})
                  .output.find("      --output <OUTPUT>          Output format [default: pretty] "
                               "[possible values: pretty, concise, json]\n") != std::string::npos);
  EXPECT_TRUE(
      run({"lsp", "-h"}).output.starts_with("Run the language server on stdio\n\nUsage: quelm lsp [OPTIONS]\n"));
}

// The name given to build_command replaces `quelm` in usage lines, extension included, both at the
// top level and in front of a subcommand.
TEST(CliArgs, ProgramNameShowsInUsage) {
  EXPECT_NE(run({"-h"}, "other.exe").output.find("Usage: other.exe [OPTIONS] <COMMAND>\n"), std::string::npos);
  EXPECT_NE(run({"parse", "--bogus"}, "other.exe").output.find("Usage: other.exe parse [OPTIONS] [FILE]\n"),
            std::string::npos);
}

// These errors are made directly by usage_error and not by the parser, yet have to look the same:
// message, usage, hint. No program name is passed in, so the usage says `quelm`.
TEST(CliArgs, RoadUsageErrorsNameTheSubcommand) {
  EXPECT_EQ(usage_error("parse", args::ErrorKind::MissingRequiredArgument, "no input path").render(false),
            "error: no input path\n\nUsage: quelm parse [OPTIONS] [FILE]\n\nFor more information, try '--help'.\n");
  // No subcommand has this name, so the usage line falls back to the top-level one.
  args::ArgError top = usage_error("nothing", args::ErrorKind::ArgumentConflict, "clash");
  EXPECT_EQ(top.exit_status(), 2);
  EXPECT_EQ(top.render(false),
            "error: clash\n\nUsage: quelm [OPTIONS] <COMMAND>\n\nFor more information, try '--help'.\n");
}

TEST(CliArgs, ColouredOutputUsesTheDeclaredStyles) {
  std::string coloured = usage_error("parse", args::ErrorKind::MissingRequiredArgument, "x").render(true);
  // Code 1 is bold, 31 red and 0 resets. The label is coloured with its colon, and the message
  // after it stays plain.
  EXPECT_TRUE(coloured.starts_with("\x1b[1m\x1b[31merror:\x1b[0m x")) << coloured;
  // The heading is bold green (32) and the command bold cyan (36), while placeholders are cyan
  // without bold. The reset between them is what ends the bold.
  EXPECT_NE(coloured.find("\x1b[1m\x1b[32mUsage:\x1b[0m \x1b[1m\x1b[36mquelm parse\x1b[0m \x1b[36m[OPTIONS]"),
            std::string::npos)
      << coloured;
}

// Works on the matches directly, because run turns them into a record at once and leaves no chance
// to read a value in the wrong way.
TEST(CliArgs, ReadingUndeclaredOrMistypedValuesIsABrokenInvariant) {
  args::CommandDef command = build_cli_command();
  args::build_command(command, "quelm");
  std::vector<std::string> arguments = {"parse"};
  auto matches = args::parse_args(command, arguments);
  // An assertion that stops the test, since reading through an empty result below would be
  // undefined behaviour.
  ASSERT_TRUE(matches.has_value());
  // Three different mistakes: a name that was never declared, a declared option read as the wrong
  // type, and `color` read with the value list of `--to`, where an index would point at an
  // unrelated value. Each must throw and not return a default.
  EXPECT_THROW(matches->take_flag("nope"), quelm::InvariantError);
  EXPECT_THROW(matches->take_text("config"), quelm::InvariantError);
  EXPECT_THROW(matches->take_enum_index("color", possible_values(ParseOutput{})), quelm::InvariantError);
}

}  // namespace
