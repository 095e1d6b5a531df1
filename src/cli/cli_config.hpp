#pragma once
// The configuration of the command-line roads `format`, `lint` and `debug
// format`: loaded once, first, before any input is looked at; then each road
// changes its own copy with its options. The file is never changed.

#include <filesystem>
#include <optional>
#include <string>

#include "cli/cli.hpp"
#include "common/result.hpp"
#include "config/config_discovery.hpp"
#include "formatter/options.hpp"
#include "julia_version/julia_version.hpp"

namespace quelm::cli {

// Discovery from the working directory with --config and --no-config. Each
// warning is printed on standard error as "warning: {}" (--quiet does not
// silence them) and the returned settings hold none. The failure is the
// road's message: "failed to read {}: {}", "failed to parse {}: {}", or the
// system's text alone when the working directory is unknown.
Result<config::DiscoveredConfig> load_cli_config(const cli::Cli& cli);

// The settings' format options with --line-width and --indent-width in
// place of the widths; the line ending always comes from the settings.
format::FormatOptions cli_format_options(const config::Settings& settings, const cli::FormatArgs& args);

// The Julia version range of `lint`, as far as --julia-version and the
// settings decide it.
struct LintJuliaVersion {
  // False when neither decided: then the project of the working directory
  // declares the range, if it declares one.
  bool decided = false;
  std::optional<julia_version::VersionRange> range;
  // For standard error when --julia-version is no version; the run then has
  // no range at all, whatever the settings say.
  std::optional<std::string> warning;
};

LintJuliaVersion choose_lint_julia_version(const std::optional<std::string>& option, const config::Settings& settings);

// The same, and when neither decides, the range that the project holding
// `working_directory` declares (its `julia` compat entry, else its
// manifest's Julia version), if it declares one.
LintJuliaVersion lint_julia_version(const std::optional<std::string>& option, const config::Settings& settings,
                                    const std::filesystem::path& working_directory);

}  // namespace quelm::cli
