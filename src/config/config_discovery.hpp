#pragma once
// Which configuration file a run works from, loading it, and where it came
// from: the exclusion root and the script entry points are taken relative
// to the file's folder.
//
// discover_config, the first step that applies decides:
//   1. --no-config: the built-in defaults;
//   2. --config PATH: that file, no fall-back;
//   3. upward from the start folder: the first `quelm.toml` that is a file;
//      the search stops after the first folder that holds a `.git` entry
//      (folder or file), so nothing above a repository is ever read;
//   4. $QUELM_CONFIG, when set and not empty; a missing file is an error;
//   5. the user configuration file (user_config_file.hpp);
//   6. the built-in defaults.
// A file that is found but cannot be read or parsed is an error: discovery
// never tries the next source.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "config/settings.hpp"

namespace quelm::config {

enum class ConfigSourceKind : uint8_t {
  Explicit,     // named by --config
  Project,      // found by the upward search
  Environment,  // named by QUELM_CONFIG
  User,         // found in a user configuration folder
  Default,      // no file: the built-in defaults
};

struct ConfigSource {
  ConfigSourceKind kind = ConfigSourceKind::Default;
  // The file exactly as found (the --config value as given, the joined
  // candidate, the variable's value); empty for Default.
  std::filesystem::path path;

  friend bool operator==(const ConfigSource&, const ConfigSource&) = default;
};

struct DiscoveredConfig {
  Settings settings;
  ConfigSource source;
};

enum class ConfigErrorKind : uint8_t {
  Read,   // the file could not be read as UTF-8 text
  Parse,  // not TOML, or not the layout of `quelm.toml`
};

struct ConfigError {
  ConfigErrorKind kind;
  // The file as found.
  std::filesystem::path path;
  // The system's error text, or the rendered TOML error with its position.
  std::string message;
};

// "failed to read {path}: {message}" or "failed to parse {path}: {message}".
std::string config_error_text(const ConfigError& error);

// Reads, parses and resolves one file. The warnings of resolving stay in
// the settings. Only a regular file is read: anything else (a FIFO, which
// would block, a device such as /dev/zero, which never ends) is a read error
// "not a regular file", found before anything is read.
Expected<Settings, ConfigError> load_config_file(const std::filesystem::path& path);

// Reads the environment and the file system; writes and prints nothing.
Expected<DiscoveredConfig, ConfigError> discover_config(const std::optional<std::filesystem::path>& explicit_path,
                                                        bool no_config, const std::filesystem::path& start_folder);

}  // namespace quelm::config
