/*
 * Finds the active Julia project and builds the environment around it. The project file is looked
 * for in three places in turn, then its record, its manifest and the Julia installation are read
 * into one Environment. Later steps use what earlier ones stored: the depots and the project's
 * folder must be set before the manifest is read, and the packages must be listed before standard
 * libraries can be given their folders. A file that cannot be read or parsed ends the work with
 * its error.
 */
#include "env/environment.hpp"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/file_io.hpp"
#include "common/unicode_text.hpp"
#include "env/path_parent.hpp"
#include "env/versioned_entry.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

struct ActiveProject {
  fs::path file;
  ProjectSource source;
};

// The start folder itself is tried first, then each parent until there is none, so the nearest
// project wins.
std::optional<fs::path> upward_project(const fs::path& start) {
  for (std::optional<fs::path> dir = start; dir; dir = path_parent(*dir))
    if (std::optional<fs::path> found = find_project_file(*dir)) return found;
  return std::nullopt;
}

// JULIA_PROJECT: "@." searches upward, "@NAME" the depots' environments,
// anything else is a file or a folder.
std::optional<fs::path> explicit_project(const JuliaEnv& env, const std::vector<fs::path>& depots) {
  if (!env.julia_project) return std::nullopt;
  std::string_view text = unicode::trim_white_space(*env.julia_project);
  if (text.empty()) return std::nullopt;
  if (text == "@.") return upward_project(env.start_dir);
  if (text.starts_with('@')) {
    // The depots are tried in order and the first with a project wins. A name found in none gives
    // no project and is not tried as a path.
    for (const fs::path& depot : depots)
      if (auto found = find_project_file(depot / "environments" / text.substr(1))) return found;
    return std::nullopt;
  }
  fs::path path(text);
  // A regular file is taken as the project whatever its name; only a folder is searched for the
  // usual ones.
  if (is_regular_file_path(path)) return path;
  return find_project_file(path);
}

// Only the highest version is tried.
std::optional<fs::path> default_environment_project(const JuliaEnv& env) {
  if (!env.home) return std::nullopt;
  std::optional<fs::path> highest = highest_versioned_entry(*env.home / ".julia" / "environments", v_prefixed_version);
  return highest ? find_project_file(*highest) : std::nullopt;
}

// The first place that yields a file decides. A JULIA_PROJECT that leads to no file does not stop
// the search, which goes on upward from the start folder.
std::optional<ActiveProject> active_project(const JuliaEnv& env, const std::vector<fs::path>& depots) {
  if (auto found = explicit_project(env, depots)) return ActiveProject{std::move(*found), ProjectSource::Explicit};
  if (auto found = upward_project(env.start_dir)) return ActiveProject{std::move(*found), ProjectSource::Upward};
  if (auto found = default_environment_project(env))
    return ActiveProject{std::move(*found), ProjectSource::DefaultEnvironment};
  return std::nullopt;
}

// The current format keeps its entries under "deps"; the older one at the
// top level, where keys such as "julia_version" yield nothing.
Expected<void, EnvironmentError> read_manifest_packages(Environment& environment) {
  Expected<TomlFile, EnvironmentError> manifest = read_environment_toml(*environment.manifest_file);
  if (!manifest) return std::unexpected(std::move(manifest.error()));
  const toml::Document& document = manifest->document;
  toml::ValueId table = document.root();
  const toml::Entry* deps = document.find(table, "deps");
  // The kind is tested as well as the key: a "deps" that is not a table, such as an array, leaves
  // the top level as the table to read.
  if (deps && document.kind(deps->value) == toml::ValueKind::Table) table = deps->value;
  for (const toml::Entry& entry : document.entries(table))
    read_manifest(entry.key, document, entry.value, environment.project_dir, environment.depots, environment.packages);
  // Stable, so packages that share a name keep the order they were read in.
  std::ranges::stable_sort(environment.packages, {}, &ManifestPackage::name);
  return {};
}

// Needs both the packages and the installation. A package's folder is replaced only when the
// installation really has one of its name; otherwise it stays as it was.
void locate_standard_libraries(Environment& environment) {
  if (!environment.installation) return;
  for (ManifestPackage& package : environment.packages) {
    if (package.source != PackageSource::StandardLibrary) continue;
    fs::path dir = environment.installation->stdlib_dir / package.name;
    std::error_code error;
    if (fs::is_directory(dir, error)) package.dir = std::move(dir);
  }
}

}  // namespace

void take_project_record(Environment& environment, const ProjectToml& project) {
  if (project.name) environment.project_name = project.name->text;
  if (project.uuid) environment.project_uuid = parse_uuid(project.uuid->text);
  for (const ProjectEntry& dep : project.deps) {
    environment.declared_deps.insert(dep.key.text);
    // A dependency whose UUID does not parse is still in declared_deps, so a name there may have
    // no entry in deps.
    if (std::optional<Uuid> uuid = parse_uuid(dep.value.text)) environment.deps.emplace(dep.key.text, *uuid);
  }
  for (const SpannedText& member : project.workspace_projects)
    environment.member_dirs.push_back(environment.project_dir / member.text);
  for (const ProjectSourceEntry& source : project.sources) {
    if (source.value.kind != toml::ValueKind::Table) continue;
    for (const TomlEntry& entry : source.value.entries) {
      if (entry.key == "path" && entry.value.kind == toml::ValueKind::String)
        environment.member_dirs.push_back(environment.project_dir / entry.value.text);
    }
  }
}

Expected<std::optional<Environment>, EnvironmentError> resolve_environment(const JuliaEnv& env) {
  Environment environment;
  environment.depots = depot_paths(env);
  std::optional<ActiveProject> project = active_project(env, environment.depots);
  // Finding no project is a success with an empty value, which callers can tell from a project
  // that was found but could not be read.
  if (!project) return std::optional<Environment>();
  environment.project_file = std::move(project->file);
  environment.project_source = project->source;
  environment.project_dir = path_parent(environment.project_file).value_or(fs::path());
  Expected<std::string, EnvironmentError> text = read_environment_text(environment.project_file);
  if (!text) return std::unexpected(std::move(text.error()));
  Expected<ProjectToml, EnvironmentError> record = parse_project_toml(environment.project_file, *text);
  if (!record) return std::unexpected(std::move(record.error()));
  take_project_record(environment, *record);
  environment.manifest_file = find_manifest_file(environment.project_dir);
  // A project without a manifest is no error: its package list just stays empty.
  if (environment.manifest_file) {
    if (Expected<void, EnvironmentError> read = read_manifest_packages(environment); !read)
      return std::unexpected(std::move(read.error()));
  }
  environment.installation = find_julia_installation(env, environment.depots);
  locate_standard_libraries(environment);
  return std::optional<Environment>(std::move(environment));
}

}  // namespace quelm::env
