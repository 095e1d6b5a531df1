/*
 * Prepares the configuration and exclusion filter for a road, and turns the discovery of input
 * files into a road's result. The first step that fails ends set_up with its own message.
 */
#include "cli/road_setup.hpp"

#include "cli/cli_config.hpp"
#include "cli/cli_exclude_filter.hpp"
#include "discovery/discovery_error.hpp"

namespace quelm::cli {

Expected<RoadSetup, RoadFailure> set_up(const Cli& cli, std::span<const std::string> exclude, bool force_exclude) {
  Result<config::DiscoveredConfig> loaded = load_cli_config(cli);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  // The filter is built from the loaded configuration, so this must come before `*loaded` is moved
  // into the RoadSetup.
  Result<discovery::ExcludeFilter> filter = build_cli_exclude_filter(*loaded, exclude, force_exclude);
  if (!filter) return std::unexpected(std::move(filter.error()));
  return RoadSetup{std::move(*loaded), std::move(*filter)};
}

Result<std::vector<discovery::InputFile>> discover(std::span<const std::filesystem::path> paths,
                                                   const discovery::ExcludeFilter& filter) {
  auto files = discovery::collect_input_files(paths, filter);
  // The typed discovery error becomes plain text here, so callers only pass on a message.
  if (!files) return failure(discovery::fmt_discovery_error(files.error()));
  return std::move(*files);
}

RoadOutcome not_available(std::string_view name) { return failure("`{}` is not available in this build", name); }

}  // namespace quelm::cli
