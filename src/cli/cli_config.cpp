/*
 * Combines the discovered configuration with command-line options, which win over the settings.
 * `load_cli_config` comes first; the other functions read the settings it returned and build
 * separate results, leaving the settings unchanged.
 */
#include "cli/cli_config.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "cli/output.hpp"
#include "env/project_julia_version.hpp"
#include "julia_version/compat.hpp"

namespace quelm::cli {

Result<config::DiscoveredConfig> load_cli_config(const cli::Cli& cli) {
  std::error_code error;
  std::filesystem::path working_directory = std::filesystem::current_path(error);
  if (error) return failure(error.message());
  Expected<config::DiscoveredConfig, config::ConfigError> found =
      config::discover_config(cli.config, cli.no_config, working_directory);
  if (!found) return failure(config::config_error_text(found.error()));
  std::string lines;
  for (const std::string& warning : found->settings.warnings) lines += fmt::format("warning: {}\n", warning);
  found->settings.warnings.clear();
  // All warnings go out in one write, and if that write fails, the whole load fails with its
  // error.
  if (!lines.empty())
    if (Result<void> written = cli::write_stderr(lines); !written) return std::unexpected(std::move(written.error()));
  return std::move(*found);
}

format::FormatOptions cli_format_options(const config::Settings& settings, const cli::FormatArgs& args) {
  format::FormatOptions options = settings.format;
  if (args.line_width) options.line_width = *args.line_width;
  if (args.indent_width) options.indent_width = *args.indent_width;
  return options;
}

LintJuliaVersion choose_lint_julia_version(const std::optional<std::string>& option, const config::Settings& settings) {
  if (option) {
    std::optional<julia_version::VersionRange> range = julia_version::parse_julia_version_range(*option);
    if (range) return {true, range, std::nullopt};
    // `decided` is true although there is no range, so `lint_julia_version` does not ask the
    // project, and the configured version is not used either.
    return {true, std::nullopt, fmt::format("--julia-version `{}` is not a valid Julia version", *option)};
  }
  if (settings.julia_version) return {true, settings.julia_version, std::nullopt};
  return {};
}

LintJuliaVersion lint_julia_version(const std::optional<std::string>& option, const config::Settings& settings,
                                    const std::filesystem::path& working_directory) {
  LintJuliaVersion chosen = choose_lint_julia_version(option, settings);
  // `decided` stays false even when the project supplies a range, so callers have to look at
  // `range` itself.
  if (!chosen.decided) chosen.range = env::project_julia_version(working_directory);
  return chosen;
}

}  // namespace quelm::cli
