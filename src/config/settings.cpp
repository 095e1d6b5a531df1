/*
 * Turns the raw configuration into the settings that consumers use. It starts from the built-in
 * defaults, moves over the parts that need no interpretation, and resolves the format widths and
 * the Julia version. Problems are added to the warnings and never stop the work.
 */
#include "config/settings.hpp"

#include <utility>

#include <fmt/format.h>

#include "julia_version/compat.hpp"

namespace quelm::config {
namespace {

std::string deprecated_key_warning(std::string_view deprecated, std::string_view current) {
  return fmt::format("`{}` in [format] is deprecated; use `{}`", deprecated, current);
}

format::FormatOptions resolve_format(const RawFormat& raw) {
  // The current spelling wins over the deprecated one: `line-width = 100` with `line_width = 80`
  // gives 100, and with neither the width is 92. The warning about the old key is given in both
  // cases where it is present.
  return format::FormatOptions{
      raw.line_width.or_else([&] { return raw.line_width_deprecated; }).value_or(DEFAULT_LINE_WIDTH),
      raw.indent_width.or_else([&] { return raw.indent_width_deprecated; }).value_or(DEFAULT_INDENT_WIDTH),
      raw.line_ending.value_or(format::LineEnding::Auto),
  };
}

}  // namespace

Settings built_in_settings() { return Settings{}; }

Settings parse_settings(RawConfig raw) {
  Settings settings;
  if (raw.format.line_width_deprecated) settings.warnings.push_back(deprecated_key_warning("line_width", "line-width"));
  if (raw.format.indent_width_deprecated)
    settings.warnings.push_back(deprecated_key_warning("indent_width", "indent-width"));
  settings.lint = std::move(raw.lint);
  settings.entry_points = std::move(raw.project.entry_points);
  settings.exclude = std::move(raw.exclude);
  settings.extend_exclude = std::move(raw.extend_exclude);
  if (raw.julia.version) {
    // Text that does not parse leaves the version empty, the same state as an absent key; only the
    // warning tells them apart.
    settings.julia_version = julia_version::parse_julia_version_range(*raw.julia.version);
    if (!settings.julia_version)
      settings.warnings.push_back(
          fmt::format("`version` in [julia] is not a valid Julia version: `{}`", *raw.julia.version));
  }
  settings.format = resolve_format(raw.format);
  return settings;
}

}  // namespace quelm::config
