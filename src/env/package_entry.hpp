#pragma once
// The entry file of an environment's own package: PROJECT/src/NAME.jl.

#include <filesystem>
#include <optional>
#include <string>

#include "env/environment.hpp"

namespace quelm::env {

// A package of the workspace: a project whose entry file exists.
struct WorkspacePackage {
  std::string name;
  std::filesystem::path dir;
};

// PROJECT_DIR/src/NAME.jl; none for a default environment or a project
// without a name.
std::optional<std::filesystem::path> package_entry_file(const Environment& environment);

// The project as a package when its entry file is a regular file (links
// followed; a folder or a path whose metadata cannot be read does not count).
std::optional<WorkspacePackage> existing_package_entry(const Environment& environment);

}  // namespace quelm::env
