#pragma once
// The parsed command line. It is built once, right after argument parsing,
// and from then on nothing reads the argument parser: `run_command` switches
// on the tag of `Command` and the roads read its fields.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/value_enums.hpp"

namespace quelm::cli {

// The record of `debug format`.
struct DebugFormatArgs {
  std::vector<std::filesystem::path> paths;
  DebugCheck checks = DebugCheck::All;
  bool report = false;
  std::optional<std::filesystem::path> dump_dir;
  bool dump_passes = false;
  std::vector<std::string> exclude;  // every --exclude value, split at ","
  bool force_exclude = false;
};

// The values of each subcommand. Lists keep command-line order and are empty
// when not given; optional fields are absent when not given.
struct ParseArgs {
  std::optional<std::filesystem::path> file;
  bool verify = false;
  ParseOutput to = ParseOutput::Cst;
};

struct FormatArgs {
  std::vector<std::filesystem::path> paths;
  bool check = false;
  bool safe = false;
  std::optional<uint32_t> line_width;
  std::optional<uint32_t> indent_width;
  std::vector<std::string> exclude;  // every --exclude value, split at ","
  bool force_exclude = false;
};

struct LintArgs {
  std::vector<std::filesystem::path> paths;
  bool fix = false;
  bool unsafe_fixes = false;
  std::vector<std::string> exclude;  // every --exclude value, split at ","
  bool force_exclude = false;
  std::optional<std::string> julia_version;
  OutputFormat output = OutputFormat::Pretty;
};

struct LspArgs {};

// The chosen subcommand with its values; the variant's index is the tag
// (0 `Parse` to 4 `Debug`).
struct Command {
  using Parse = ParseArgs;
  using Format = FormatArgs;
  using Lint = LintArgs;
  using Lsp = LspArgs;
  using Debug = DebugFormatArgs;

  enum class Tag : uint8_t { Parse, Format, Lint, Lsp, Debug };

  std::variant<Parse, Format, Lint, Lsp, Debug> value;

  Tag tag() const { return static_cast<Tag>(value.index()); }
};

struct Cli {
  std::optional<std::filesystem::path> config;
  bool no_config = false;
  ColorMode color = ColorMode::Auto;
  bool quiet = false;
  Command command;
};

}  // namespace quelm::cli
