#pragma once
// The `lint` road: the configuration, the exclusion, the working directory
// and the Julia version, then the lint driver. The driver checks the paths,
// lints the discovered files (or runs the fix passes over them with `--fix`
// or `--unsafe-fixes`), and prints the warnings, the rendered diagnostics and
// a summary on standard error (the JSON form on standard output). Status 1
// when a diagnostic remains or a file has syntax errors. With `[project]`
// `entry-points`, the files their includes reach are linted as parts of
// those scripts.

#include <filesystem>
#include <optional>
#include <span>

#include "cli/cli.hpp"
#include "cli/run_command.hpp"
#include "config/settings.hpp"
#include "discovery/exclude_filter.hpp"
#include "julia_version/julia_version.hpp"

namespace quelm::cli {

RoadOutcome lint_road(const Cli& cli, const LintArgs& args);

struct LintRun {
  std::span<const std::filesystem::path> paths;
  OutputFormat output = OutputFormat::Pretty;
  bool fix = false;
  bool unsafe_fixes = false;
  ColorMode color = ColorMode::Auto;
  const config::Settings* settings = nullptr;
  // Absolute, as the configuration's folder resolves them; empty when none.
  std::span<const std::filesystem::path> entry_points;
  const discovery::ExcludeFilter* filter = nullptr;
  std::optional<julia_version::VersionRange> julia_version;
};

RoadOutcome run_lint_command(const LintRun& run);

}  // namespace quelm::cli
