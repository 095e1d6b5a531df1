#pragma once
// A `quelm.toml` as plain values (see raw_config.hpp for the file and its
// readers): what the settings are resolved from.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/raw_lint_values.hpp"
#include "formatter/options.hpp"

namespace quelm::config {

struct ProjectConfig {
  // Kept exactly as written: neither resolved nor checked.
  std::vector<std::filesystem::path> entry_points;

  friend bool operator==(const ProjectConfig&, const ProjectConfig&) = default;
};

// `[format]`.
struct RawFormat {
  std::optional<uint32_t> line_width;
  std::optional<uint32_t> indent_width;
  // The deprecated spellings `line_width` and `indent_width`.
  std::optional<uint32_t> line_width_deprecated;
  std::optional<uint32_t> indent_width_deprecated;
  std::optional<format::LineEnding> line_ending;

  friend bool operator==(const RawFormat&, const RawFormat&) = default;
};

// `[julia]`.
struct RawJulia {
  // Kept unchecked.
  std::optional<std::string> version;

  friend bool operator==(const RawJulia&, const RawJulia&) = default;
};

struct RawConfig {
  ProjectConfig project;
  RawFormat format;
  // An absent `[lint]` is default_settings().
  RawLint lint = default_settings();
  RawJulia julia;
  std::vector<std::string> exclude;
  std::vector<std::string> extend_exclude;

  friend bool operator==(const RawConfig&, const RawConfig&) = default;
};

}  // namespace quelm::config
