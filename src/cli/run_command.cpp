#include "cli/run_command.hpp"

#include "cli/config/cli_config.hpp"
#include "cli/parse_road.hpp"

namespace quelm::cli {
namespace {

// Roads whose implementation is not part of this build end honestly.
RoadOutcome not_available(std::string_view name) { return failure("`{}` is not available in this build", name); }

// `format`, `lint` and `debug format` load their configuration first, so a
// broken `quelm.toml` is reported before anything else about the run.
RoadOutcome configured_road_not_available(const Cli& cli, std::string_view name) {
  Result<config::DiscoveredConfig> loaded = config::load_cli_config(cli);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return not_available(name);
}

}  // namespace

RoadOutcome run_command(Cli cli) {
  switch (cli.command.tag()) {
    case Command::Tag::Parse: return run_parse(std::get<Command::Parse>(cli.command.value), cli.quiet);
    case Command::Tag::Format: return configured_road_not_available(cli, "format");
    case Command::Tag::Lint: return configured_road_not_available(cli, "lint");
    case Command::Tag::Lsp: return not_available("lsp");
    case Command::Tag::Debug: return configured_road_not_available(cli, "debug format");
  }
  return not_available("this subcommand");
}

}  // namespace quelm::cli
