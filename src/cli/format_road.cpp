/*
 * Runs the `format` command from its arguments to an exit code. format_road loads the settings,
 * lays the command-line widths over them and rejects argument combinations that make no sense
 * before it touches any input. It then picks one path: standard input, a check that only reports,
 * or rewriting files directly or as a verified batch. Exit code 0 means done and 1 means the check
 * found files to change; errors travel back as the unexpected value.
 */
#include "cli/format_road.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "cli/format_files.hpp"
#include "cli/output.hpp"
#include "cli/read_input.hpp"
#include "cli/road_setup.hpp"
#include "cli/usage_error.hpp"
#include "formatter/format.hpp"
#include "text/path.hpp"

namespace quelm::cli {
namespace {

format::FormatOptions format_options(const config::Settings& settings, const FormatArgs& args) {
  // Works on a copy, so the loaded settings stay as they were; a width not given on the command
  // line keeps its configured value.
  format::FormatOptions options = settings.format;
  if (args.line_width) options.line_width = *args.line_width;
  if (args.indent_width) options.indent_width = *args.indent_width;
  return options;
}

// Standard input to standard output, exactly as formatted. A failure is the
// read error's or the formatter's own text: there is no file to name.
RoadOutcome format_stdin(const format::FormatOptions& options, bool safe) {
  Result<std::string> text = read_input_text(std::nullopt);
  if (!text) return std::unexpected(std::move(text.error()));
  format::FormatResult formatted =
      safe ? format::format_source_safe(*text, options) : format::format_source(*text, options);
  if (!formatted) return failure(format::format_error_message(formatted.error()));
  // The output is written only after formatting succeeded, so a failed run leaves standard output
  // empty.
  if (Result<void> written = write_stdout(*formatted); !written) return std::unexpected(std::move(written.error()));
  return 0u;
}

// The `--check` report on standard output: with `quiet` the names of the
// files that would change and a count, otherwise each name with its diff.
RoadOutcome report_check(const CheckOutcome& outcome, bool quiet) {
  std::string report;
  if (quiet) {
    for (const ChangedFile& file : outcome.changed)
      report += fmt::format("would reformat {}\n", text::display_path(file.path));
    // The count line appears only when something would change, for example "2 of 5 file(s) would
    // be reformatted"; otherwise the quiet report is empty.
    if (!outcome.changed.empty())
      report += fmt::format("{} of {} file(s) would be reformatted\n", outcome.changed.size(), outcome.checked);
  } else {
    for (const std::string& entry : collect_check_diffs(outcome.changed)) report += entry;
  }
  if (Result<void> written = write_stdout(report); !written) return std::unexpected(std::move(written.error()));
  // Code 1 is a normal outcome here, not a failure: the report has been written and the caller can
  // test for pending changes.
  return outcome.changed.empty() ? 0u : 1u;
}

RoadOutcome check_files(const FormatArgs& args, const format::FormatOptions& options,
                        const discovery::ExcludeFilter& filter, bool quiet) {
  Expected<CheckOutcome, CheckError> outcome = format_files_parallel(args.paths, options, filter, args.safe);
  if (!outcome) return failure(fmt_check_error(outcome.error()));
  return report_check(*outcome, quiet);
}

RoadOutcome format_files(std::span<const discovery::InputFile> files, const format::FormatOptions& options, bool safe) {
  if (!safe) {
    if (Result<void> done = format_files_in_place(files, options); !done)
      return std::unexpected(std::move(done.error()));
    return 0u;
  }
  std::vector<Result<VerifiedFile>> verified = format_files_verified(files, options);
  std::vector<VerifiedFile> to_write;
  to_write.reserve(verified.size());
  // One file that fails verification means no file is written.
  for (Result<VerifiedFile>& file : verified) {
    // Results are in file order, so the earliest failing file is reported. Returning from inside
    // this loop is what keeps the batch all or nothing at the verification stage, since the writes
    // start after it.
    if (!file) return std::unexpected(std::move(file.error()));
    to_write.push_back(std::move(*file));
  }
  if (Result<void> written = write_formatted_files(to_write); !written)
    return std::unexpected(std::move(written.error()));
  return 0u;
}

}  // namespace

RoadOutcome format_road(const Cli& cli, const FormatArgs& args) {
  Expected<RoadSetup, RoadFailure> setup = set_up(cli, args.exclude, args.force_exclude);
  if (!setup) return std::unexpected(std::move(setup.error()));
  format::FormatOptions options = format_options(setup->loaded.settings, args);
  bool any_stdin = std::any_of(args.paths.begin(), args.paths.end(), names_stdin);
  // Tested before the standard input branches below, which would otherwise format the text and
  // ignore `--check`.
  if (args.check && (args.paths.empty() || any_stdin))
    return usage_failure("format", args::ErrorKind::ArgumentConflict,
                         "`--check` reports on files and cannot read from stdin; pass files or directories");
  if (args.paths.empty()) {
    // With no paths, piped input is formatted, but at a terminal the run would sit waiting for
    // typed text, so it is a usage error.
    if (stdin_is_terminal())
      return usage_failure("format", args::ErrorKind::MissingRequiredArgument,
                           "no input paths; pass files or directories to format, or `-` to read from stdin");
    return format_stdin(options, args.safe);
  }
  if (any_stdin) {
    // Every second path is refused, even another `-`.
    if (args.paths.size() > 1)
      return usage_failure("format", args::ErrorKind::ArgumentConflict,
                           "`-` reads from stdin and cannot be combined with other paths");
    return format_stdin(options, args.safe);
  }
  // Gets the raw paths, because format_files_parallel does its own discovery; the other modes
  // share the discovery below.
  if (args.check) return check_files(args, options, setup->filter, cli.quiet);
  Result<std::vector<discovery::InputFile>> files = discover(args.paths, setup->filter);
  if (!files) return std::unexpected(std::move(files.error()));
  return format_files(*files, options, args.safe);
}

}  // namespace quelm::cli
