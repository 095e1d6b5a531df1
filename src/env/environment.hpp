#pragma once
// The Julia environment around a start location: the active project, the
// packages its manifest pins with their folders, and the installation that
// provides Base and the standard libraries, answered from one snapshot of
// the process environment and the file system, without running Julia.
//
// The project is looked for in three stages, the first hit deciding:
//   JULIA_PROJECT          "@.", "@NAME" (DEPOT/environments/NAME) or a path
//   upward                 the start location, then each ancestor
//   default environment    HOME/.julia/environments/vMAJOR.MINOR, highest only

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "env/environment_files.hpp"
#include "env/julia_env.hpp"
#include "env/julia_installation.hpp"
#include "env/manifest.hpp"
#include "env/uuid.hpp"

namespace quelm::env {

// How the active project was found.
enum class ProjectSource : uint8_t {
  Explicit,            // named by JULIA_PROJECT, in any of its forms
  Upward,              // in the start location or an ancestor
  DefaultEnvironment,  // the highest versioned environment under HOME/.julia
};

struct Environment {
  std::vector<std::filesystem::path> depots;
  // Normally Project.toml or JuliaProject.toml; any file JULIA_PROJECT names.
  std::filesystem::path project_file;
  // The project file's parent; empty when it has none.
  std::filesystem::path project_dir;
  ProjectSource project_source = ProjectSource::Upward;
  std::optional<std::string> project_name;
  // Absent when missing or not a UUID.
  std::optional<Uuid> project_uuid;
  // The [deps] entries whose UUID reads, by name.
  std::map<std::string, Uuid, std::less<>> deps;
  // Every [deps] name, whatever its value.
  std::set<std::string, std::less<>> declared_deps;
  // The folders that `[workspace] projects` and the `path` of `[sources]`
  // entries name, joined to `project_dir`, in that order: projects that
  // Julia loads beside this one as packages of the same environment.
  std::vector<std::filesystem::path> member_dirs;
  std::optional<std::filesystem::path> manifest_file;
  // Every usable manifest entry, by name (byte order; one name's entries in
  // array order).
  std::vector<ManifestPackage> packages;
  std::optional<JuliaInstallation> installation;
};

// The name, UUID, [deps] and member folders of `project` into `environment`,
// whose `project_dir` is set.
void take_project_record(Environment& environment, const ProjectToml& project);

// No project anywhere gives none; a project or manifest that cannot be read
// or parsed gives the error naming that file, and nothing partial.
Expected<std::optional<Environment>, EnvironmentError> resolve_environment(const JuliaEnv& env);

}  // namespace quelm::env
