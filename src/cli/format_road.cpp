#include "cli/format_road.hpp"

#include <algorithm>

#include "cli/output.hpp"
#include "cli/read_input.hpp"
#include "cli/road_setup.hpp"
#include "cli/usage_error.hpp"
#include "formatter/format.hpp"

namespace quelm::cli {
namespace {

format::FormatOptions format_options(const config::Settings& settings, const FormatArgs& args) {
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
  if (Result<void> written = write_stdout(*formatted); !written) return std::unexpected(std::move(written.error()));
  return 0u;
}

}  // namespace

RoadOutcome format_road(const Cli& cli, const FormatArgs& args) {
  Expected<RoadSetup, RoadFailure> setup = set_up(cli, args.exclude, args.force_exclude);
  if (!setup) return std::unexpected(std::move(setup.error()));
  format::FormatOptions options = format_options(setup->loaded.settings, args);
  bool any_stdin = std::any_of(args.paths.begin(), args.paths.end(), names_stdin);
  if (args.check && (args.paths.empty() || any_stdin))
    return usage_failure("format", args::ErrorKind::ArgumentConflict,
                         "`--check` reports on files and cannot read from stdin; pass files or directories");
  if (args.paths.empty()) {
    if (stdin_is_terminal())
      return usage_failure("format", args::ErrorKind::MissingRequiredArgument,
                           "no input paths; pass files or directories to format, or `-` to read from stdin");
    return format_stdin(options, args.safe);
  }
  if (any_stdin) {
    if (args.paths.size() > 1)
      return usage_failure("format", args::ErrorKind::ArgumentConflict,
                           "`-` reads from stdin and cannot be combined with other paths");
    return format_stdin(options, args.safe);
  }
  if (auto files = discover(args.paths, setup->filter); !files) return std::unexpected(std::move(files.error()));
  return not_available("format");
}

}  // namespace quelm::cli
