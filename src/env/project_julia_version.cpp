/*
 * Works out the Julia versions a project declares by trying its sources in order and stopping at
 * the first that yields a range. It climbs from the given path to the nearest project file, reads
 * the compat entry there, and turns to the manifest only when that gives nothing. Errors are
 * dropped on the way and count as no answer.
 */
#include "env/project_julia_version.hpp"

#include "env/environment_files.hpp"
#include "julia_version/compat.hpp"
#include "text/path.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using julia_version::VersionRange;

std::optional<fs::path> nearest_project_file(const fs::path& start) {
  // The first lookup is in the path itself, which serves a folder; for a file, its own folder is
  // looked in on the second round.
  for (fs::path dir = text::normalize_path(start);; dir = dir.parent_path()) {
    if (std::optional<fs::path> found = find_project_file(dir)) return found;
    // The root is searched before this test ends the climb. It is its own parent_path, so without
    // the test the loop would not stop.
    if (!dir.has_relative_path()) return std::nullopt;
  }
}

std::optional<VersionRange> compat_julia_range(const fs::path& project_file) {
  Expected<std::string, EnvironmentError> text = read_environment_text(project_file);
  if (!text) return std::nullopt;
  Expected<ProjectToml, EnvironmentError> project = parse_project_toml(project_file, *text);
  if (!project) return std::nullopt;
  const ProjectEntry* julia = find_project_entry(project->compat, "julia");
  if (!julia) return std::nullopt;
  return julia_version::parse_julia_version_range(julia->value.text);
}

std::optional<VersionRange> manifest_julia_range(const fs::path& project_dir) {
  std::optional<fs::path> manifest = find_manifest_file(project_dir);
  if (!manifest) return std::nullopt;
  Expected<TomlFile, EnvironmentError> file = read_environment_toml(*manifest);
  if (!file) return std::nullopt;
  const toml::Document& document = file->document;
  const toml::Entry* entry = document.find(document.root(), "julia_version");
  if (!entry || document.kind(entry->value) != toml::ValueKind::String) return std::nullopt;
  std::optional<julia_version::JuliaVersion> version =
      julia_version::parse_julia_version(document.string(entry->value));
  if (!version) return std::nullopt;
  return VersionRange{*version, std::nullopt};
}

}  // namespace

std::optional<VersionRange> project_julia_version(const fs::path& path) {
  std::optional<fs::path> project_file = nearest_project_file(path);
  if (!project_file) return std::nullopt;
  if (std::optional<VersionRange> range = compat_julia_range(*project_file)) return range;
  return manifest_julia_range(project_file->parent_path());
}

}  // namespace quelm::env
