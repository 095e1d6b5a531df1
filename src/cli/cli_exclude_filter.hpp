#pragma once
// The exclusion of one command-line run, from the loaded configuration and
// the road's `--exclude` and `--force-exclude`.

#include <span>
#include <string>

#include "common/result.hpp"
#include "config/config_discovery.hpp"
#include "discovery/exclude_filter.hpp"

namespace quelm::cli {

// Patterns `exclude`, then `extend-exclude`, then `--exclude`, rooted at the
// configuration file's folder when --config named it or the upward search
// found it, else at the working directory. Fails with the system's text when
// the working directory is unknown, or "invalid exclude pattern `{}`: {}".
Result<discovery::ExcludeFilter> build_cli_exclude_filter(const config::DiscoveredConfig& loaded,
                                                          std::span<const std::string> cli_excludes,
                                                          bool force_exclude);

}  // namespace quelm::cli
