#pragma once
// The files of a Julia environment: which file of a folder is its project
// and which its manifest, what file names belong to an environment, and the
// readers shared by everything that looks at them. Readers take regular
// files only, so a FIFO or device named like a project never blocks them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "env/project_toml.hpp"
#include "env/toml_value.hpp"
#include "toml/span.hpp"

namespace quelm::env {

// Why an environment file could not be used.
struct EnvironmentError {
  enum class Kind : uint8_t {
    // Not valid TOML, or not a valid project record; `message` and `span`
    // are the reader's.
    InvalidToml,
    // Not read whole as UTF-8 text; `message` is the read error's text.
    Unreadable,
  };
  Kind kind = Kind::Unreadable;
  std::filesystem::path path;
  std::string message;
  std::optional<toml::Span> span;
};

// "JuliaProject.toml" of `dir` when it is a regular file (links followed),
// else "Project.toml" under the same test, else none.
std::optional<std::filesystem::path> find_project_file(const std::filesystem::path& dir);

// "JuliaManifest.toml", else "Manifest.toml" (regular files), else the
// highest versioned manifest listed in `dir` ("Manifest-v1.11.toml" above
// "Manifest-v1.9.toml"; on equal versions the one listed later), else none.
std::optional<std::filesystem::path> find_manifest_file(const std::filesystem::path& dir);

// Whether the last component names a manifest: "Manifest.toml",
// "JuliaManifest.toml" or "Manifest-vMAJOR.MINOR[...].toml".
bool is_manifest_file_name(const std::filesystem::path& path);
// A manifest, "Project.toml" or "JuliaProject.toml".
bool is_environment_file_name(const std::filesystem::path& path);

Expected<std::string, EnvironmentError> read_environment_text(const std::filesystem::path& path);
Expected<TomlFile, EnvironmentError> read_environment_toml(const std::filesystem::path& path);
// The project record of `text`, read from `path`; failures carry the path.
Expected<ProjectToml, EnvironmentError> parse_project_toml(const std::filesystem::path& path, std::string_view text);
// The project record of the file at `path`, read and parsed.
Expected<ProjectToml, EnvironmentError> read_project_toml(const std::filesystem::path& path);

}  // namespace quelm::env
