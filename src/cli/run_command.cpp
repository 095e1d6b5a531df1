#include "cli/run_command.hpp"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "cli/cli_config.hpp"
#include "cli/debug_format_road.hpp"
#include "cli/format_road.hpp"
#include "cli/output.hpp"
#include "cli/parse_road.hpp"
#include "cli/read_input.hpp"
#include "cli/road_setup.hpp"
#include "cli/usage_error.hpp"

namespace quelm::cli {
namespace {

// The first steps of `lint`, in their order: configuration, exclusion, the
// working directory, the Julia version, the usage checks of the paths, and
// discovery of the files.
RoadOutcome lint_road(const Cli& cli, const LintArgs& args) {
  Expected<RoadSetup, RoadFailure> setup = set_up(cli, args.exclude, args.force_exclude);
  if (!setup) return std::unexpected(std::move(setup.error()));
  std::error_code ec;
  // The lint driver works from the working directory: it must be known.
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return failure(ec.message());
  LintJuliaVersion version = lint_julia_version(args.julia_version, setup->loaded.settings, cwd);
  if (version.warning)
    if (Result<void> written = write_stderr(fmt::format("warning: {}\n", *version.warning)); !written)
      return std::unexpected(std::move(written.error()));
  if (args.paths.empty()) return failure("lint requires at least one path");
  if (std::any_of(args.paths.begin(), args.paths.end(), names_stdin))
    return usage_failure("lint", args::ErrorKind::ArgumentConflict,
                         "`lint` cannot read from stdin; pass files or directories");
  if (auto files = discover(args.paths, setup->filter); !files) return std::unexpected(std::move(files.error()));
  return not_available("lint");
}

}  // namespace

RoadOutcome run_command(Cli cli) {
  switch (cli.command.tag()) {
    case Command::Tag::Parse: return run_parse(std::get<Command::Parse>(cli.command.value), cli.quiet);
    case Command::Tag::Format: return format_road(cli, std::get<Command::Format>(cli.command.value));
    case Command::Tag::Lint: return lint_road(cli, std::get<Command::Lint>(cli.command.value));
    case Command::Tag::Lsp: return not_available("lsp");
    case Command::Tag::Debug: return run_debug_format(cli, std::get<Command::Debug>(cli.command.value));
  }
  return not_available("this subcommand");
}

}  // namespace quelm::cli
