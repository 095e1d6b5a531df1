#pragma once
// What `format`, `lint` and `debug format` begin with, before any input is
// looked at: the configuration, then the exclusion; and the discovery of the
// files they work on.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.hpp"
#include "cli/run_command.hpp"
#include "config/config_discovery.hpp"
#include "discovery/exclude_filter.hpp"
#include "discovery/input_files.hpp"

namespace quelm::cli {

struct RoadSetup {
  config::DiscoveredConfig loaded;
  discovery::ExcludeFilter filter;
};

Expected<RoadSetup, RoadFailure> set_up(const Cli& cli, std::span<const std::string> exclude, bool force_exclude);

// The files under `paths`; a failure is the discovery error's text.
Result<std::vector<discovery::InputFile>> discover(std::span<const std::filesystem::path> paths,
                                                   const discovery::ExcludeFilter& filter);

// The one-character path that names standard input.
inline bool names_stdin(const std::filesystem::path& path) { return path == "-"; }

// Roads whose implementation is not part of this build end honestly.
RoadOutcome not_available(std::string_view name);

}  // namespace quelm::cli
