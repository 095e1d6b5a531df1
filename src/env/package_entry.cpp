/*
 * Derives the entry file of an environment's own package from its project name and tests that file
 * on disk.
 */
#include "env/package_entry.hpp"

#include <system_error>

namespace quelm::env {

std::optional<std::filesystem::path> package_entry_file(const Environment& environment) {
  if (environment.project_source == ProjectSource::DefaultEnvironment || !environment.project_name) return std::nullopt;
  return environment.project_dir / "src" / (*environment.project_name + ".jl");
}

std::optional<WorkspacePackage> existing_package_entry(const Environment& environment) {
  std::optional<std::filesystem::path> entry = package_entry_file(environment);
  std::error_code error;
  // A failed status query yields false rather than an exception. Past this test project_name is
  // set, since entry exists only with it.
  if (!entry || !std::filesystem::is_regular_file(*entry, error)) return std::nullopt;
  return WorkspacePackage{*environment.project_name, environment.project_dir};
}

}  // namespace quelm::env
