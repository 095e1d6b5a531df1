/*
 * Picks the configuration file for a run and turns it into settings. The candidates are tried in a
 * fixed order, and the first that applies is final: its load result is returned, error included.
 * Loading goes from file text to TOML document to raw configuration to resolved settings, and a
 * failure to read or parse becomes a ConfigError that carries the path.
 */
#include "config/config_discovery.hpp"

#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "config/environment.hpp"
#include "config/raw_config.hpp"
#include "config/user_config_file.hpp"
#include "text/path.hpp"
#include "toml/parser.hpp"

namespace quelm::config {
namespace fs = std::filesystem;

namespace {

constexpr const char* CONFIG_FILE_NAME = "quelm.toml";

bool is_file(const fs::path& path) {
  // With an error code the call does not throw: a path that is missing or cannot be examined
  // counts as no file, and the upward search goes on.
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Any entry of that name, a dangling link included.
bool entry_exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

Expected<DiscoveredConfig, ConfigError> load_from(const fs::path& path, ConfigSourceKind kind) {
  Expected<Settings, ConfigError> settings = load_config_file(path);
  if (!settings) return std::unexpected(std::move(settings.error()));
  return DiscoveredConfig{std::move(*settings), ConfigSource{kind, path}};
}

// The `quelm.toml` of the start folder or of a folder above it, up to and
// including the first folder that holds `.git`.
std::optional<fs::path> find_project_config_file(const fs::path& start_folder) {
  fs::path folder = text::normalize_path(start_folder);
  for (;;) {
    fs::path candidate = folder / CONFIG_FILE_NAME;
    // The file is looked for before `.git`, so a repository root's own file still counts. From
    // /r/src with /r/.git, the order is /r/src/quelm.toml, /r/src/.git, /r/quelm.toml, /r/.git,
    // then stop.
    if (is_file(candidate)) return candidate;
    if (entry_exists(folder / ".git")) return std::nullopt;
    fs::path parent = folder.parent_path();
    // The parent of a root folder is itself, and that of a single relative name is empty; without
    // both tests the loop would not end.
    if (parent.empty() || parent == folder) return std::nullopt;
    folder = std::move(parent);
  }
}

}  // namespace

std::string config_error_text(const ConfigError& error) {
  std::string_view verb = error.kind == ConfigErrorKind::Read ? "read" : "parse";
  return fmt::format("failed to {} {}: {}", verb, text::display_path(error.path), error.message);
}

Expected<Settings, ConfigError> load_config_file(const fs::path& path) {
  Result<std::string> text = read_regular_text_file(path);
  if (!text) return std::unexpected(ConfigError{ConfigErrorKind::Read, path, std::move(text.error())});
  // The document borrows `text`, which outlives it here.
  toml::DocumentResult document = toml::parse_document(std::string_view(*text));
  if (!document)
    return std::unexpected(ConfigError{ConfigErrorKind::Parse, path, toml::render_error(*text, document.error())});
  ReadResult<RawConfig> raw = deserialize_raw_config(*document);
  // The document is valid TOML here but has the wrong layout. The error holds a byte range, so
  // rendering it needs the same text that was parsed.
  if (!raw) return std::unexpected(ConfigError{ConfigErrorKind::Parse, path, toml::render_error(*text, raw.error())});
  return parse_settings(std::move(*raw));
}

Expected<DiscoveredConfig, ConfigError> discover_config(const std::optional<fs::path>& explicit_path, bool no_config,
                                                        const fs::path& start_folder) {
  // Both are settled before the flags are looked at.
  std::optional<std::string> environment_file = non_empty_env("QUELM_CONFIG");
  std::optional<fs::path> user_file = find_user_config_file();

  // This comes first, so no_config wins even when an explicit path is given as well.
  if (no_config) return DiscoveredConfig{built_in_settings(), ConfigSource{}};
  if (explicit_path) return load_from(*explicit_path, ConfigSourceKind::Explicit);
  if (std::optional<fs::path> project_file = find_project_config_file(start_folder))
    return load_from(*project_file, ConfigSourceKind::Project);
  // Existence is not tested here, unlike in the project search: a wrong path shows up as a Read
  // error instead of falling through to the user file.
  if (environment_file) return load_from(*environment_file, ConfigSourceKind::Environment);
  if (user_file) return load_from(*user_file, ConfigSourceKind::User);
  return DiscoveredConfig{built_in_settings(), ConfigSource{}};
}

}  // namespace quelm::config
