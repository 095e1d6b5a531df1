#pragma once
// The resolved configuration that every consumer works from. parse_settings
// is the one place where raw values are interpreted: which spelling of a
// width wins, the defaults, whether the Julia version is valid. It never
// fails; what it dislikes becomes a warning and the value its default.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/raw_config_values.hpp"
#include "config/raw_lint_values.hpp"
#include "formatter/options.hpp"
#include "julia_version/julia_version.hpp"

namespace quelm::config {

inline constexpr uint32_t DEFAULT_LINE_WIDTH = 92;
inline constexpr uint32_t DEFAULT_INDENT_WIDTH = 4;

// A default-made record holds the built-in defaults.
struct Settings {
  // As the `[lint]` table was read; the lint engine checks rule ids.
  RawLint lint = default_settings();
  // As written; resolved against the configuration's folder where used.
  std::vector<std::filesystem::path> entry_points;
  std::vector<std::string> exclude;
  std::vector<std::string> extend_exclude;
  std::optional<julia_version::VersionRange> julia_version;
  format::FormatOptions format{DEFAULT_LINE_WIDTH, DEFAULT_INDENT_WIDTH, format::LineEnding::Auto};
  // Met while resolving, in order; the command line prints each as
  // "warning: {}".
  std::vector<std::string> warnings;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The built-in defaults: the default lint part, empty lists, no Julia
// version, widths 92 and 4, line ending auto, no warnings. Equal to
// parse_settings of a RawConfig with every key absent.
Settings built_in_settings();

Settings parse_settings(RawConfig raw);

}  // namespace quelm::config
